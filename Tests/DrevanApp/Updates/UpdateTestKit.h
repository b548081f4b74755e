#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <ostream>
#include <vector>

// Readable test failures for Qt's text types.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace drevan::testing {

// An Ed25519 key pair made for one test.
struct SigningKey {
    QByteArray publicKey;
    QByteArray secretKey;

    static SigningKey make();
    QString sign(const QByteArray& bytes) const; // base64 of the detached signature
};

// One member of a test archive; anything a hostile archive could hold.
struct ArchiveMember {
    enum class Kind { file, folder, symlink, hardlink, fifo, device };
    QByteArray path;
    Kind kind = Kind::file;
    QByteArray content; // file body, or link target
    int mode = 0644;
};

// A tar.xz made with libarchive from the members as given, unchecked.
QByteArray makeTarXz(const std::vector<ArchiveMember>& members);

// The members of a well-formed build: an executable bin/DrevanApp, bin/DrevanMCP and share/ files.
std::vector<ArchiveMember> buildMembers(qint64 build, qsizetype paddingBytes = 0);

// An RSS update feed of the given items, written as a feed server would.
struct FeedEntry {
    QString version{};
    QString displayVersion{};
    QString downloadURL{};
    quint64 length = 0;
    QString signature{};
    QString os = QStringLiteral("linux");
    QString arch = QStringLiteral("x86_64");
    bool informationOnly = false;
    QString link = QStringLiteral("https://127.0.0.1/info");
    QString releaseNotes{};
    QString minimumSchema = QStringLiteral("5");
    QString maximumSchema = QStringLiteral("5");
};
QByteArray makeFeed(const std::vector<FeedEntry>& entries);

// <root>/<build>/bin/DrevanApp and <root>/current -> <build>, as the per-user install lays them out.
struct InstallFixture {
    QTemporaryDir folder;
    QString root;
    QString cache;
    QString settings;
    qint64 build;

    explicit InstallFixture(qint64 runningBuild);
    void addBuild(qint64 build) const;
    QString currentTarget() const;
};

} // namespace drevan::testing
