#include "DrevanApp/Platform/Linux/UserFolders.h"

#include "DrevanCore/Store/SQLiteStore.h"

#include <QDir>

#include <exception>

namespace drevan::UserFolders {

namespace {

QString baseFolder(const char* variable, const QString& underHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && !QDir::isRelativePath(value))
        return value;
    return home() + underHome;
}

} // namespace

QString home() {
    try {
        return QString::fromStdString(SQLiteStore::homeFolder().string());
    } catch (const std::exception&) {
        // No home anywhere: the database cannot open either, and Qt's fallback is as good as any.
        return QDir::homePath();
    }
}

QString configHome() {
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString dataHome() {
    return baseFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString cacheHome() {
    return baseFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"));
}

} // namespace drevan::UserFolders
