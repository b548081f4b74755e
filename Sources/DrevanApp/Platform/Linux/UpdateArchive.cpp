/*
 * Checks an update's detached Ed25519 signature with libsodium and unpacks a tar.xz archive with
 * libarchive into a folder that must not exist yet. Unpacking reads each header and refuses names
 * and links that escape the tree, any type other than file, folder or symbolic link, and archives
 * past the size or count limits. Each accepted member is then renamed to an absolute path under
 * the destination, given fixed permissions and the process's own owner, and written. Errors come
 * back as text, and the first failure ends the work.
 */
#include "DrevanApp/Platform/Linux/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace drevan {

namespace {

// These free the reader and the disk writer on every early return.
struct ArchiveDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct DiskDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// The member's path with "." and empty components removed, or none when it is absolute or climbs.
std::optional<QStringList> confinedComponents(const QByteArray& path) {
    // For example, "./a//b/./c" gives [a, b, c], "./" gives an empty list, and "a/../b" gives none
    // even though it would end up inside.
    if (path.isEmpty() || path.startsWith('/')) {
        return std::nullopt;
    }
    QStringList parts;
    for (const auto& raw : path.split('/')) {
        if (raw.isEmpty() || raw == ".") {
            continue;
        }
        if (raw == "..") {
            return std::nullopt;
        }
        parts << QString::fromUtf8(raw);
    }
    return parts;
}

// A link's target stays inside the tree when, read from the link's own folder, it never climbs above it.
bool linkStaysInside(const QStringList& linkPath, const QByteArray& target) {
    if (target.isEmpty() || target.startsWith('/')) {
        return false;
    }
    // depth counts the folders between the tree's top and the link. A link "bin/tool" starts at 1,
    // so "../lib/x" goes 0, 1, 2 and stays inside, while "../../x" reaches -1. The check runs at
    // every step, so a target that dips above the top and comes back down is refused too.
    qsizetype depth = linkPath.size() - 1;
    for (const auto& part : target.split('/')) {
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (--depth < 0) {
                return false;
            }
        } else {
            ++depth;
        }
    }
    return true;
}

} // namespace

std::optional<QString> verifyUpdateSignature(const QString& archivePath, const QByteArray& publicKey,
                                             const QString& signatureBase64) {
    // Only a negative result means failure; calling it again after a success is harmless.
    if (sodium_init() < 0) {
        return QStringLiteral("the signature library could not start");
    }
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        return QStringLiteral("the update signing key is not valid");
    }
    const auto signature =
        QByteArray::fromBase64Encoding(signatureBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.size() != crypto_sign_BYTES) {
        return QStringLiteral("the update has no valid signature");
    }
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return file.errorString();
    }
    const auto size = file.size();
    // The whole file is mapped where possible, or else read into memory. The mapping lives as long
    // as `file`, which lasts until the return.
    const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    QByteArray fallback;
    if (size > 0 && bytes == nullptr) {
        fallback = file.readAll();
        bytes = reinterpret_cast<const uchar*>(fallback.constData());
    }
    // An empty file is verified as zero bytes, with a valid pointer in place of the missing
    // mapping.
    static const unsigned char empty = 0;
    const int result =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.decoded.constData()),
                                    bytes != nullptr ? bytes : &empty, static_cast<unsigned long long>(size),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()));
    if (result != 0) {
        return QStringLiteral("the update’s signature does not match");
    }
    return std::nullopt;
}

std::optional<QString> extractUpdateArchive(const QString& archivePath, const QString& destination,
                                            const std::function<void(double)>& progress,
                                            const std::atomic<bool>* stop, UpdateArchiveLimits limits) {
    std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
    archive_read_support_filter_xz(reader.get());
    archive_read_support_format_tar(reader.get());
    const auto pathBytes = QFile::encodeName(archivePath);
    // Only xz-compressed tar is accepted, read in 256 KiB blocks.
    if (archive_read_open_filename(reader.get(), pathBytes.constData(), 256 * 1024) != ARCHIVE_OK) {
        return QString::fromUtf8(archive_error_string(reader.get()));
    }
    // At least 1 byte, so the progress share below never divides by zero.
    const double compressedSize = std::max<double>(1.0, static_cast<double>(QFileInfo(archivePath).size()));

    std::unique_ptr<archive, DiskDeleter> disk(archive_write_disk_new());
    // Our own checks below come first; these make libarchive refuse climbing paths once more, and also
    // writing through a symbolic link that an earlier member made. Members are written under the
    // destination's absolute path, so absolute paths as such are checked above, not by libarchive.
    archive_write_disk_set_options(disk.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_PERM |
                                                   ARCHIVE_EXTRACT_TIME);
    // The link check walks the whole path, so the destination's own folder is named without links.
    const QFileInfo place(destination);
    // Empty when the parent folder does not exist.
    const auto parent = place.absoluteDir().canonicalPath();
    if (parent.isEmpty()) {
        return QStringLiteral("the folder for %1 does not exist").arg(destination);
    }
    const auto root = QFile::encodeName(parent + u'/' + place.fileName());
    if (archive_write_disk_set_standard_lookup(disk.get()) != ARCHIVE_OK) {
        return QString::fromUtf8(archive_error_string(disk.get()));
    }

    std::uint64_t totalBytes = 0;
    std::uint64_t entries = 0;
    // Below zero, so the first finished member always reports.
    double reported = -1.0;
    archive_entry* entry = nullptr;
    bool madeRoot = false;
    for (;;) {
        // Cancellation is checked before each header and after each data block.
        if (stop != nullptr && stop->load()) {
            return QStringLiteral("cancelled");
        }
        const int header = archive_read_next_header(reader.get(), &entry);
        if (header == ARCHIVE_EOF) {
            break;
        }
        if (header != ARCHIVE_OK) {
            return QString::fromUtf8(archive_error_string(reader.get()));
        }
        // Every header counts toward the limit, "./" included.
        if (++entries > limits.maximumEntries) {
            return QStringLiteral("the archive has too many members");
        }
        const char* rawName = archive_entry_pathname(entry);
        const QByteArray name = rawName != nullptr ? QByteArray(rawName) : QByteArray();
        const auto parts = confinedComponents(name);
        if (!parts) {
            return QStringLiteral("the archive member “%1” lies outside the update")
                .arg(QString::fromUtf8(name));
        }
        if (archive_entry_hardlink(entry) != nullptr) {
            return QStringLiteral("the archive member “%1” is a hard link").arg(QString::fromUtf8(name));
        }
        const auto type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK) {
            return QStringLiteral("the archive member “%1” is not a file, folder or link")
                .arg(QString::fromUtf8(name));
        }
        if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (target == nullptr || !linkStaysInside(*parts, QByteArray(target))) {
                return QStringLiteral("the archive link “%1” points outside the update")
                    .arg(QString::fromUtf8(name));
            }
        }
        // Only the top folder itself reduces to no components.
        if (parts->isEmpty()) {
            if (type != AE_IFDIR) {
                return QStringLiteral("the archive has a member without a name");
            }
            continue; // "./" itself
        }
        const auto size = archive_entry_size(entry);
        // The declared sizes are summed and checked before a member's data is written. With the
        // default 4 GiB, members of 3 GiB and 2 GiB fail at the second.
        if (size < 0 || (totalBytes += static_cast<std::uint64_t>(size)) > limits.maximumBytes) {
            return QStringLiteral("the archive unpacks to more than the update may hold");
        }
        if (!madeRoot) {
            // The destination is made here, owner-only until complete, so nothing else can place links in it.
            if (::mkdir(root.constData(), 0700) != 0) {
                // mkdir fails when the destination already exists, so an existing folder is never
                // unpacked into.
                return QStringLiteral("could not create %1: %2")
                    .arg(destination, QString::fromLocal8Bit(strerror(errno)));
            }
            madeRoot = true;
        }
        // Members are written by absolute path under the canonical root: root "/data/up" and
        // member "./bin/app" give "/data/up/bin/app".
        const QByteArray target = root + '/' + parts->join(u'/').toUtf8();
        archive_entry_set_pathname(entry, target.constData());
        if (type == AE_IFDIR) {
            archive_entry_set_perm(entry, 0755);
        } else if (type == AE_IFREG) {
            // Only the owner's execute bit decides: 0750 becomes 0755 and 0600 becomes 0644, and
            // every other bit, setuid included, is dropped.
            archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0100) != 0 ? 0755 : 0644);
        }
        // Owner and group are the running process's, whatever the archive names.
        archive_entry_set_uid(entry, ::getuid());
        archive_entry_set_gid(entry, ::getgid());
        if (archive_write_header(disk.get(), entry) != ARCHIVE_OK) {
            return QString::fromUtf8(archive_error_string(disk.get()));
        }
        if (type == AE_IFREG) {
            const void* block = nullptr;
            size_t length = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int read = archive_read_data_block(reader.get(), &block, &length, &offset);
                if (read == ARCHIVE_EOF) {
                    break;
                }
                if (read != ARCHIVE_OK) {
                    return QString::fromUtf8(archive_error_string(reader.get()));
                }
                // Each block is written at the offset the reader gives for it.
                if (archive_write_data_block(disk.get(), block, length, offset) != ARCHIVE_OK) {
                    return QString::fromUtf8(archive_error_string(disk.get()));
                }
                if (stop != nullptr && stop->load()) {
                    return QStringLiteral("cancelled");
                }
            }
        }
        if (archive_write_finish_entry(disk.get()) != ARCHIVE_OK) {
            return QString::fromUtf8(archive_error_string(disk.get()));
        }
        // The share follows compressed bytes consumed, not members written: 3 MB read of a 12 MB
        // file gives 0.25. A report goes out only once the share has grown by at least 0.01.
        const double share =
            std::min(1.0, static_cast<double>(archive_filter_bytes(reader.get(), -1)) / compressedSize);
        if (progress && share - reported >= 0.01) {
            reported = share;
            progress(share);
        }
    }
    // Closing the writer can still fail, and that fails the whole unpacking.
    if (archive_write_close(disk.get()) != ARCHIVE_OK) {
        return QString::fromUtf8(archive_error_string(disk.get()));
    }
    // An archive with no named member still leaves an empty destination.
    if (!madeRoot && ::mkdir(root.constData(), 0700) != 0) {
        return QStringLiteral("could not create %1").arg(destination);
    }
    // Only now, with every member in place, is the root opened to others.
    if (::chmod(root.constData(), 0755) != 0) {
        return QStringLiteral("could not open up %1").arg(destination);
    }
    if (progress) {
        progress(1.0);
    }
    return std::nullopt;
}

} // namespace drevan
