#pragma once

#include <QString>

#include <optional>

namespace drevan {

// A per-user install keeps each build in its own folder and names the one in use by a link:
//   <root>/<build>/bin/DrevanApp, <root>/<build>/bin/DrevanMCP, <root>/<build>/share/…
//   <root>/current -> <build>
// Paths handed to MCP clients, the launcher and autostart go through <root>/current, so they survive updates.
struct UpdateInstallLayout {
    QString root;
    qint64 build = 0;

    QString buildFolder(qint64 number) const;
    QString partialFolder(qint64 number) const; // "<root>/.<build>.partial", hidden while it is unpacked
    QString currentLink() const;
    QString currentExecutable() const; // "<root>/current/bin/DrevanApp"

    // The layout the running program belongs to: `executable` (resolved) is <root>/<build>/bin/DrevanApp
    // for the compiled-in build number and <root>/current names that build. None for any other place.
    static std::optional<UpdateInstallLayout> detect(const QString& executable, qint64 build);
};

// Points <root>/current at <build> in one step: a new link "current.new", then rename() over "current".
// None on success, else the reason.
std::optional<QString> switchCurrentBuild(const UpdateInstallLayout& layout, qint64 build);

// Removes the numbered build folders below the one `current` names, except the newest of them (the version
// to go back to), and any unpacking left over from an interrupted preparation. Newer folders stay: a
// prepared update is the update cycle's to keep or discard.
void removeOlderBuilds(const UpdateInstallLayout& layout);

} // namespace drevan
