/*
 * Writes and reads freedesktop desktop entry files and puts icons into the user's hicolor theme.
 * execArgument turns a program path into one Exec argument, and stableLaunchPath trades a build
 * folder for the current link. write and the icon installers replace files through QSaveFile, so a
 * failed write leaves the old file. read scans the [Desktop Entry] group for one key.
 */
#include "DrevanApp/Platform/Linux/DesktopEntryFile.h"
#include "DrevanApp/Platform/Linux/UserFolders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace drevan::DesktopEntryFile {

namespace {

// Characters that make the Exec key's parser need the argument quoted.
constexpr QStringView reserved = u" \t\n\"'\\><~|&;$*?#()`";

// Only backslash, newline, tab and carriage return are escaped, which keeps a value on its one
// line; a path with a tab is written with a backslash and t.
QString escapeStringValue(const QString& value) {
    QString out;
    for (const QChar c : value) {
        if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString execArgument(const QString& program) {
    QString argument = program;
    if (std::any_of(program.begin(), program.end(), [](QChar c) { return reserved.contains(c); })) {
        argument.clear();
        for (const QChar c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                argument += '\\';
            argument += c;
        }
        argument = '"' + argument + '"';
    }
    // A literal percent sign is written twice so it is not read as a field code.
    argument.replace('%', QStringLiteral("%%"));
    // Quoting comes first, then percent doubling, then string-value escaping, so backslashes added
    // by quoting are doubled too: /a b/x$ becomes "/a b/x\\$".
    return escapeStringValue(argument);
}

QString stableLaunchPath(const QString& executable) {
    const QFileInfo file(executable);
    const QDir bin = file.absoluteDir();
    if (bin.dirName() != QStringLiteral("bin"))
        return executable;
    QDir build = bin;
    if (!build.cdUp())
        return executable;
    QDir root = build;
    if (!root.cdUp())
        return executable;
    const QFileInfo current(root.filePath(QStringLiteral("current")));
    // A current link that points at another build, or no link at all, leaves the executable path
    // as given.
    if (!current.isSymLink() || current.canonicalFilePath() != build.canonicalPath())
        return executable;
    return root.filePath(QStringLiteral("current/bin/") + file.fileName());
}

QString write(const QString& path, const Keys& keys) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return errnoText(errno);
    // Keys and values are written as given; any escaping, as execArgument's for Exec, is already
    // in them.
    QByteArray text = "[Desktop Entry]\n";
    for (const auto& [key, value] : keys)
        text += key.toUtf8() + '=' + value.toUtf8() + '\n';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // errno is read at once, before other calls can change it; when QSaveFile failed without
        // setting it, Qt's own error text is returned.
        const int error = errno;
        return error ? errnoText(error) : file.errorString();
    }
    file.write(text);
    if (!file.commit()) {
        const int error = errno;
        return error ? errnoText(error) : file.errorString();
    }
    return {};
}

QString iconThemeFolder() {
    return UserFolders::dataHome() + QStringLiteral("/icons/hicolor");
}

namespace {

// Writes `bytes` as the icon file `fileName` in the user's hicolor folder `subfolder`, unless it is there.
bool installIconFile(const QString& subfolder, const QString& fileName, const QByteArray& bytes) {
    const QString folder = iconThemeFolder() + '/' + subfolder;
    const QString path = folder + '/' + fileName;
    QFile existing(path);
    // An identical file is left alone, so its timestamp stays and no write is attempted.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QSaveFile file(path);
    // commit renames only after every byte is written; a short write leaves the old file in place.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

bool installIcon(const QString& name, const QImage& image) {
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The size folder comes from the width alone, so a 48-pixel-wide image goes to 48x48/apps.
    return installIconFile(QStringLiteral("%1x%1/apps").arg(image.width()), name + QStringLiteral(".png"),
                           png);
}

bool installSymbolicIcon(const QString& name, const QByteArray& svg) {
    return !svg.isEmpty() &&
           installIconFile(QStringLiteral("symbolic/apps"), name + QStringLiteral(".svg"), svg);
}

QString read(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('[')) {
            // Any other group, such as a desktop action, hides its keys until [Desktop Entry]
            // starts again.
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Spaces around the key and value are dropped and the first match wins: "Exec = run"
        // yields "run". A line beginning with '=' is skipped.
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace drevan::DesktopEntryFile
