/*
 * Builds the inputs the update tests give the engine: an Ed25519 key pair and detached signatures
 * from libsodium, tar.xz archives written by libarchive from an exact member list, an RSS update
 * feed as XML text, and a temporary per-user install tree. makeTarXz writes the members in the
 * order given and checks none of them, so a test can craft archives with links, devices or fifos.
 * buildMembers supplies a well-formed build to pass to it. InstallFixture lays out the running
 * build and its current link when constructed, and currentTarget reads that link back after an
 * install.
 */
#include "DrevanApp/Updates/UpdateTestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <stdexcept>

namespace drevan::testing {

SigningKey SigningKey::make() {
    // libsodium must be initialised before any other call; a repeat call returns 1, which is not
    // below zero, so making several keys is fine.
    if (sodium_init() < 0) {
        throw std::runtime_error("sodium_init failed");
    }
    SigningKey key;
    key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(key.publicKey.data()),
                        reinterpret_cast<unsigned char*>(key.secretKey.data()));
    return key;
}

QString SigningKey::sign(const QByteArray& bytes) const {
    // A detached signature leaves the message out; nullptr skips reporting the signature length,
    // which is always crypto_sign_BYTES.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long long>(bytes.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    // Base64 text, because the feed carries the signature as an attribute value.
    return QString::fromLatin1(signature.toBase64());
}

QByteArray makeTarXz(const std::vector<ArchiveMember>& members) {
    QByteArray out;
    archive* writer = archive_write_new();
    archive_write_add_filter_xz(writer);
    // Fast and light: the tests' archives are about what is inside them, not how small they get.
    archive_write_set_filter_option(writer, "xz", "compression-level", "1");
    archive_write_set_format_pax_restricted(writer);
    // Without this, the last block would be padded to the default block size. With it, the output
    // ends right after the data, so the archive's size can serve as the feed's exact length.
    archive_write_set_bytes_in_last_block(writer, 1);
    // Appends each chunk to the QByteArray given as the client and reports every byte as taken.
    auto write = [](archive*, void* client, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<QByteArray*>(client)->append(static_cast<const char*>(buffer),
                                                 static_cast<qsizetype>(length));
        return static_cast<la_ssize_t>(length);
    };
    // The output buffer is the client; no open or close callbacks are needed.
    archive_write_open(writer, &out, nullptr, write, nullptr);
    for (const auto& member : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.path.constData());
        archive_entry_set_perm(entry, member.mode);
        // A fixed mtime gives the same headers for the same members.
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (member.kind) {
        case ArchiveMember::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The size must be set before the header is written so it matches the body written
            // afterwards.
            archive_entry_set_size(entry, member.content.size());
            break;
        case ArchiveMember::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ArchiveMember::Kind::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, member.content.constData());
            break;
        case ArchiveMember::Kind::hardlink:
            // A hardlink entry is a regular file whose content names the link target; it has no
            // size and no body.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, member.content.constData());
            break;
        case ArchiveMember::Kind::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        case ArchiveMember::Kind::device:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdev(entry, 0x0103);
            break;
        }
        // A header that libarchive refuses stops the build with its error text.
        if (archive_write_header(writer, entry) != ARCHIVE_OK) {
            throw std::runtime_error(archive_error_string(writer));
        }
        // Only regular files with content get a body, so empty files, links and special files get
        // none.
        if (member.kind == ArchiveMember::Kind::file && !member.content.isEmpty()) {
            archive_write_data(writer, member.content.constData(),
                               static_cast<size_t>(member.content.size()));
        }
        archive_entry_free(entry);
    }
    // Closing flushes the xz stream and the tar trailer into the buffer before the writer is
    // freed.
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

std::vector<ArchiveMember> buildMembers(qint64 build, qsizetype paddingBytes) {
    using Kind = ArchiveMember::Kind;
    std::vector<ArchiveMember> members{
        {"bin", Kind::folder, {}, 0755},
        {"bin/DrevanApp", Kind::file, "#!/bin/sh\necho tarnwick " + QByteArray::number(build) + "\n", 0755},
        {"bin/DrevanMCP", Kind::file, "#!/bin/sh\n", 0755},
        {"share", Kind::folder, {}, 0755},
        {"share/tarnwick", Kind::folder, {}, 0755},
        {"share/tarnwick/build.txt", Kind::file, QByteArray::number(build), 0644},
        {"share/tarnwick/latest", Kind::symlink, "build.txt", 0777},
    };
    if (paddingBytes > 0) {
        // Random bytes do not compress, so the archive is about as large as asked.
        QByteArray padding(paddingBytes, '\0');
        randombytes_buf(padding.data(), static_cast<size_t>(padding.size()));
        members.push_back({"share/tarnwick/padding.bin", Kind::file, padding, 0644});
    }
    return members;
}

QByteArray makeFeed(const std::vector<FeedEntry>& entries) {
    // Declares the two namespaces, tw and twp, that the item elements use.
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:tw="urn:dev.tarnwick:update-feed" xmlns:twp="urn:dev.tarnwick:update-properties">
<channel><title>tarnwick</title>
)";
    for (const auto& e : entries) {
        xml += "<item><title>tarnwick " + e.displayVersion.toUtf8() + "</title>";
        xml += "<link>" + e.link.toHtmlEscaped().toUtf8() + "</link>";
        xml += "<tw:version>" + e.version.toHtmlEscaped().toUtf8() + "</tw:version>";
        xml += "<tw:displayVersion>" + e.displayVersion.toHtmlEscaped().toUtf8() + "</tw:displayVersion>";
        if (!e.releaseNotes.isEmpty()) {
            xml +=
                "<tw:releaseNotesLink>" + e.releaseNotes.toHtmlEscaped().toUtf8() + "</tw:releaseNotesLink>";
        }
        if (e.informationOnly) {
            xml += "<tw:informationOnly/>";
        }
        // A null string leaves the element out, while an empty one writes an empty element; both
        // default to "5".
        if (!e.minimumSchema.isNull()) {
            xml += "<twp:minimumSchema>" + e.minimumSchema.toUtf8() + "</twp:minimumSchema>";
        }
        if (!e.maximumSchema.isNull()) {
            xml += "<twp:maximumSchema>" + e.maximumSchema.toUtf8() + "</twp:maximumSchema>";
        }
        // The enclosure is written only when a download URL is given, so an item without one
        // offers nothing to download.
        if (!e.downloadURL.isEmpty()) {
            xml += "<enclosure url=\"" + e.downloadURL.toHtmlEscaped().toUtf8() + "\" length=\"" +
                   QByteArray::number(e.length) + "\" type=\"application/x-xz\" tw:edSignature=\"" +
                   e.signature.toUtf8() + "\" tw:os=\"" + e.os.toUtf8() + "\" tw:arch=\"" + e.arch.toUtf8() +
                   "\"/>";
        }
        xml += "</item>\n";
    }
    xml += "</channel></rss>\n";
    return xml;
}

// Members are built in declaration order, and folder comes first, so its path already exists for
// root, cache and settings.
InstallFixture::InstallFixture(qint64 runningBuild)
    : root(folder.path() + QStringLiteral("/opt/tarnwick")),
      cache(folder.path() + QStringLiteral("/cache/tarnwick/updates")),
      settings(folder.path() + QStringLiteral("/config/tarnwick/tarnwick.conf")), build(runningBuild) {
    // Creates the running build's folder before the current link points at it.
    addBuild(runningBuild);
    // A relative target, so current points at a sibling folder inside root.
    QFile::link(QString::number(runningBuild), root + QStringLiteral("/current"));
}

void InstallFixture::addBuild(qint64 number) const {
    const auto bin = root + QStringLiteral("/%1/bin").arg(number);
    // mkpath also creates root and any other missing parent folders.
    QDir().mkpath(bin);
    QFile program(bin + QStringLiteral("/DrevanApp"));
    program.open(QIODevice::WriteOnly);
    program.write("#!/bin/sh\n");
    program.close();
    // Leaves the stub program readable, writable and executable by its owner only.
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString InstallFixture::currentTarget() const {
    // symLinkTarget returns the relative link as an absolute path, which is why tests compare it
    // with root plus the build folder.
    return QFileInfo(root + QStringLiteral("/current")).symLinkTarget();
}

} // namespace drevan::testing
