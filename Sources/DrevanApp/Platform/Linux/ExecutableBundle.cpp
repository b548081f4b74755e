#include "DrevanApp/Platform/Linux/ExecutableBundle.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace drevan {

ExecutableBundle::ExecutableBundle(QString programFolder, UpdateConfiguration configuration)
    : programFolder_(std::move(programFolder)), configuration_(std::move(configuration)) {}

ExecutableBundle ExecutableBundle::forRunningProgram(UpdateConfiguration configuration) {
    return ExecutableBundle(QCoreApplication::applicationDirPath(), std::move(configuration));
}

std::optional<QString> ExecutableBundle::mcpExecutablePath() const {
    QString path = programFolder_ + QStringLiteral("/DrevanMCP");
    QByteArray native = QFile::encodeName(path);
    // A folder or a device of that name is no program, and neither is a file this user cannot run.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (::access(native.constData(), X_OK) != 0)
        return std::nullopt;
    return path;
}

} // namespace drevan
