#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace drevan {

// Desktop Entry files (freedesktop Desktop Entry Specification) as the launcher and autostart entries
// write them.
namespace DesktopEntryFile {

using Keys = QList<QPair<QString, QString>>;

// `program` as one argument of an Exec key: quoted and escaped where the Desktop Entry rules ask, then
// escaped once more as a string value of the file.
QString execArgument(const QString& program);

// The path that keeps naming this app across updates: for a per-user install, where `executable` is
// <root>/<build>/bin/<name> and <root>/current links to <root>/<build>, the same file through
// <root>/current; otherwise `executable` itself.
QString stableLaunchPath(const QString& executable);

// Writes a [Desktop Entry] group with `keys` in order to `path` atomically (a temporary file in the same
// folder renamed over it), making the folder when needed. Returns an empty text on success, otherwise
// the reason it failed.
QString write(const QString& path, const Keys& keys);

// The user's own hicolor icon theme, `$XDG_DATA_HOME/icons/hicolor`, where the two below put icons.
QString iconThemeFolder();

// Puts `image` into the user's icon theme as the icon named `name`
// ($XDG_DATA_HOME/icons/hicolor/<size>/apps), so an entry's Icon key can name it; unchanged files are left
// alone. Returns whether the icon is there.
bool installIcon(const QString& name, const QImage& image);

// Puts the SVG `svg` into the user's icon theme as the symbolic icon `name`
// ($XDG_DATA_HOME/icons/hicolor/symbolic/apps), where hosts that tint symbolic icons look for it; unchanged
// files are left alone. Returns whether the icon is there.
bool installSymbolicIcon(const QString& name, const QByteArray& svg);

// The value of `key` in the [Desktop Entry] group of the file at `path`; empty when absent or unreadable.
QString read(const QString& path, const QString& key);

} // namespace DesktopEntryFile

} // namespace drevan
