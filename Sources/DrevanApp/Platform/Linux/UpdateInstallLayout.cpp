/*
 * Builds the paths of the per-user install and moves its current link. detect walks up from the
 * running executable, checks each folder's name, and accepts the layout only when root/current
 * resolves to the same folder as the build folder. The layout it returns is what
 * switchCurrentBuild and removeOlderBuilds work from, and both of them read or change
 * root/current.
 */
#include "DrevanApp/Platform/Linux/UpdateInstallLayout.h"

#include "DrevanApp/Platform/Linux/UpdateFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drevan {

// With root "/home/u/app" and 42 this gives "/home/u/app/42".
QString UpdateInstallLayout::buildFolder(qint64 number) const {
    return root + u'/' + QString::number(number);
}

QString UpdateInstallLayout::partialFolder(qint64 number) const {
    // With the same numbers this gives "/home/u/app/.42.partial".
    return root + QStringLiteral("/.") + QString::number(number) + QStringLiteral(".partial");
}

QString UpdateInstallLayout::currentLink() const {
    return root + QStringLiteral("/current");
}

QString UpdateInstallLayout::currentExecutable() const {
    return currentLink() + QStringLiteral("/bin/DrevanApp");
}

std::optional<UpdateInstallLayout> UpdateInstallLayout::detect(const QString& executable, qint64 build) {
    const QFileInfo program(executable);
    if (program.fileName() != QStringLiteral("DrevanApp")) {
        return std::nullopt;
    }
    QDir bin = program.absoluteDir();
    if (bin.dirName() != QStringLiteral("bin")) {
        return std::nullopt;
    }
    QDir buildDir = bin;
    // The folder name must equal the number exactly, so a folder "042" does not match build 42.
    if (!buildDir.cdUp() || buildDir.dirName() != QString::number(build)) {
        return std::nullopt;
    }
    QDir rootDir = buildDir;
    if (!rootDir.cdUp()) {
        return std::nullopt;
    }
    UpdateInstallLayout layout{rootDir.absolutePath(), build};
    const QFileInfo current(layout.currentLink());
    // Canonical paths match whether the link target is relative or absolute; a dangling link has
    // an empty canonical path and fails.
    if (!current.isSymLink() ||
        QFileInfo(current.canonicalFilePath()) != QFileInfo(buildDir.canonicalPath())) {
        return std::nullopt;
    }
    return layout;
}

std::optional<QString> switchCurrentBuild(const UpdateInstallLayout& layout, qint64 build) {
    // The new link's target is the bare number, relative to root, so it still resolves if the
    // whole root is moved.
    const auto next = QFile::encodeName(layout.root + QStringLiteral("/current.new"));
    const auto current = QFile::encodeName(layout.currentLink());
    const auto target = QByteArray::number(build);
    ::unlink(next.constData());
    // symlink fails when the name already exists, which is why a leftover current.new is unlinked
    // first.
    if (::symlink(target.constData(), next.constData()) != 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    // rename replaces current in one step, so readers see either the old target or the new one,
    // never no link at all.
    if (::rename(next.constData(), current.constData()) != 0) {
        // errno is saved because the following unlink may overwrite it.
        const int error = errno;
        ::unlink(next.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    // The switch survives a crash only once the folder entry is on disk.
    const int folder = ::open(QFile::encodeName(layout.root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed open is ignored: the switch has already happened, and only its survival across a
    // crash is not assured.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

void removeOlderBuilds(const UpdateInstallLayout& layout) {
    const QDir root(layout.root);
    const auto currentTarget = QFileInfo(layout.currentLink()).symLinkTarget();
    // A link target whose name is not a number leaves every folder in place.
    const auto inUse = parseBuildNumber(QFileInfo(currentTarget).fileName());
    if (!inUse) {
        return;
    }
    // For example, with folders 3, 5, 7 and 9 and current at 7, previous ends at 5 and builds
    // holds {3, 5, 9}; only 3 is removed, and 9 stays.
    qint64 previous = 0;
    QList<qint64> builds;
    for (const auto& entry :
         root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        const auto name = entry.fileName();
        // Partial folders are removed whatever build number they carry.
        if (name.startsWith(u'.') && name.endsWith(QStringLiteral(".partial"))) {
            QDir(entry.absoluteFilePath()).removeRecursively();
            continue;
        }
        // The digit check rejects names such as "+5" or "-5", which parseBuildNumber would
        // otherwise accept.
        bool digitsOnly = !name.isEmpty();
        for (const auto c : name) {
            digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
        }
        const auto number = digitsOnly ? parseBuildNumber(name) : std::nullopt;
        if (!number || *number == *inUse) {
            continue;
        }
        builds << *number;
        if (*number<*inUse&& * number> previous) {
            previous = *number;
        }
    }
    // A second pass is needed because previous is known only after every entry has been seen.
    for (const auto number : builds) {
        if (number < *inUse && number != previous) {
            QDir(layout.buildFolder(number)).removeRecursively();
        }
    }
}

} // namespace drevan
