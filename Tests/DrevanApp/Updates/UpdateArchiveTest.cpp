/*
 * Tests the Linux update archive code in two parts: verifyUpdateSignature checks a signature over
 * an archive's bytes on disk against a public key, and extractUpdateArchive unpacks a tar.xz into
 * a staging folder. Each test builds an archive in memory with the test kit, writes it through the
 * fixture into a fresh temporary folder, and checks the result. A nullopt return means success,
 * and any other value is a refusal. The refusal tests also list the whole temporary tree before
 * and after, so a write that lands outside the destination is caught even when the call reports
 * failure.
 */
#include "DrevanApp/Platform/Linux/UpdateArchive.h"
#include "DrevanApp/Updates/UpdateTestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace drevan;
using namespace drevan::testing;
using Kind = ArchiveMember::Kind;

namespace {

class UpdateArchiveTest : public ::testing::Test {
protected:
    // Only root is created here, not the ".7.partial" folder under it, so extraction has to create
    // its own destination.
    void SetUp() override { QDir().mkpath(folder.path() + QStringLiteral("/root")); }
    QString write(const QByteArray& bytes) {
        // Every call writes to this same path and truncates it, so a later write replaces the
        // archive an earlier one left.
        const auto path = folder.path() + QStringLiteral("/update.tar.xz");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }
    QString destination() const { return folder.path() + QStringLiteral("/root/.7.partial"); }

    // Every path below the temporary folder, so a test sees anything an archive wrote outside.
    QStringList everything() const {
        QStringList paths;
        QDir base(folder.path());
        // The walk is held in a std::function because the lambda calls itself and a plain lambda
        // cannot name itself.
        std::function<void(const QString&)> walk = [&](const QString& dir) {
            for (const auto& info : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                            QDir::Hidden | QDir::System)) {
                paths << base.relativeFilePath(info.absoluteFilePath());
                // Symlinked folders are listed but not entered, so a link such as one to /etc adds
                // only its own entry and not the system's files.
                if (info.isDir() && !info.isSymLink()) {
                    walk(info.absoluteFilePath());
                }
            }
        };
        walk(folder.path());
        // Sorting makes two listings compare equal whatever order the directory reads return.
        paths.sort();
        return paths;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(UpdateArchiveTest, SignatureHoldsOnlyForTheSignedBytesAndKey) {
    const auto key = SigningKey::make();
    const auto other = SigningKey::make();
    const auto bytes = makeTarXz(buildMembers(7));
    const auto path = write(bytes);
    // Only this call has the right bytes, key and signature together; each later call changes
    // exactly one of them and must be refused.
    EXPECT_EQ(verifyUpdateSignature(path, key.publicKey, key.sign(bytes)), std::nullopt);
    EXPECT_NE(verifyUpdateSignature(path, other.publicKey, key.sign(bytes)), std::nullopt);
    EXPECT_NE(verifyUpdateSignature(path, key.publicKey, QString()), std::nullopt);
    EXPECT_NE(verifyUpdateSignature(path, key.publicKey, QStringLiteral("not base64!")), std::nullopt);
    EXPECT_NE(verifyUpdateSignature(path, key.publicKey.left(31), key.sign(bytes)), std::nullopt);
    auto flipped = bytes;
    // Flipping the low bit of the middle byte keeps the length unchanged, so only the signature
    // check can notice it while the signature still covers the original bytes.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    EXPECT_NE(verifyUpdateSignature(write(flipped), key.publicKey, key.sign(bytes)), std::nullopt);
}

TEST_F(UpdateArchiveTest, UnpacksABuildWithModesAndInnerLinks) {
    std::vector<double> progress;
    ASSERT_EQ(extractUpdateArchive(write(makeTarXz(buildMembers(7))), destination(),
                                   [&](double p) { progress.push_back(p); }),
              std::nullopt);
    const QFileInfo program(destination() + QStringLiteral("/bin/DrevanApp"));
    EXPECT_TRUE(program.isFile());
    EXPECT_TRUE(program.isExecutable());
    // Masking with 0x7777 keeps the read, write and execute bits for owner, user, group and other;
    // the expected set is mode 0644: read and write for the owner, read only for group and others.
    EXPECT_EQ(QFileInfo(destination() + QStringLiteral("/share/tarnwick/build.txt")).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // symLinkTarget gives an absolute path, so a relative link inside the tree must resolve to
    // build.txt in the same folder.
    EXPECT_EQ(QFileInfo(destination() + QStringLiteral("/share/tarnwick/latest")).symLinkTarget(),
              destination() + QStringLiteral("/share/tarnwick/build.txt"));
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    // The reported progress must never go down and must end exactly at 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(UpdateArchiveTest, RefusesMembersThatLeaveTheTreeOrAreNotPlainFiles) {
    const std::vector<std::pair<const char*, ArchiveMember>> hostile{
        {"parent", {"../x", Kind::file, "escaped", 0644}},
        {"inner parent", {"bin/../../x", Kind::file, "escaped", 0644}},
        {"absolute", {"/tmp/tarnwick-absolute-member", Kind::file, "escaped", 0644}},
        {"device", {"bin/null", Kind::device, {}, 0644}},
        {"fifo", {"bin/pipe", Kind::fifo, {}, 0644}},
        {"hard link", {"bin/copy", Kind::hardlink, "bin/DrevanApp", 0644}},
        {"absolute link", {"bin/etc", Kind::symlink, "/etc", 0777}},
        {"climbing link", {"bin/up", Kind::symlink, "../../x", 0777}},
    };
    for (const auto& [name, member] : hostile) {
        auto members = buildMembers(7);
        // Inserting after the first two members means extraction may already have written files
        // when it meets the bad member.
        members.insert(members.begin() + 2, member);
        const auto archive = write(makeTarXz(members));
        const auto before = everything();
        EXPECT_NE(extractUpdateArchive(archive, destination(), {}), std::nullopt) << name;
        // The destination is removed before the second listing, so leftovers inside it are
        // tolerated; any file created elsewhere under the temporary folder makes the listings
        // differ.
        QDir(destination()).removeRecursively();
        EXPECT_EQ(everything(), before) << name;
        // The absolute member would land outside the temporary folder, so the listing cannot see
        // it and it is checked by its own path.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/tarnwick-absolute-member")));
    }
}

TEST_F(UpdateArchiveTest, RefusesWritingThroughAnInnerLink) {
    auto members = buildMembers(7);
    // The link points from share/lib to bin inside the tree, so the next member's path
    // share/lib/DrevanApp leads onto bin/DrevanApp, and the extraction must be refused.
    members.push_back({"share/lib", Kind::symlink, "../bin", 0777});
    members.push_back({"share/lib/DrevanApp", Kind::file, "replaced", 0755});
    EXPECT_NE(extractUpdateArchive(write(makeTarXz(members)), destination(), {}), std::nullopt);
}

TEST_F(UpdateArchiveTest, StopsAtTheSizeLimit) {
    // The archive is built with 64 * 1024 = 65536 as the size argument, against a maximumBytes
    // limit of 32 * 1024 = 32768, so extraction must stop with an error.
    EXPECT_NE(extractUpdateArchive(write(makeTarXz(buildMembers(7, 64 * 1024))), destination(), {}, nullptr,
                                   UpdateArchiveLimits{.maximumBytes = 32 * 1024, .maximumEntries = 100}),
              std::nullopt);
}
