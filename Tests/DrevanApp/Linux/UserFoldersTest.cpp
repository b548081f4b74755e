// Where a process started without a usable HOME keeps its files: the store's home comes from the password
// database then, and every other file the app writes goes under that same home.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace drevan::testing {
namespace {

// What the probe prints, by file.
std::map<std::string, std::string> probe(const std::optional<QString>& home) {
    // The environment starts empty rather than copying the test's, so the probe sees only PATH
    // and, when given, HOME; std::nullopt leaves HOME unset, while an empty QString sets it to the
    // empty string.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    if (home)
        environment.insert(QStringLiteral("HOME"), *home);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(USER_FOLDERS_PROBE), {});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    std::map<std::string, std::string> paths;
    // Each line is split at its first space into file and path, so a path with spaces stays whole;
    // lines with no space or a leading one, such as the empty tail after the final newline, are
    // skipped.
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            paths[line.left(space).toStdString()] = line.mid(space + 1).toStdString();
    }
    return paths;
}

QString passwordHome() {
    // The home comes from the password database for the real user ID, whatever HOME says, and is
    // empty when there is no entry or no directory.
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QString::fromLocal8Bit(entry->pw_dir) : QString();
}

TEST(UserFoldersTest, EveryFileGoesUnderTheHomeTheStoreUses) {
    const QString passwd = passwordHome();
    ASSERT_FALSE(passwd.isEmpty());
    struct Case {
        const char* name;
        std::optional<QString> home;
        QString expected;
    };
    // Only an absolute HOME is used as given; unset, empty and relative ones all fall back to the
    // password home.
    const std::vector<Case> cases = {
        {"HOME unset", std::nullopt, passwd},
        {"HOME empty", QString(), passwd},
        {"HOME relative", QStringLiteral("somewhere"), passwd},
        {"HOME set", QStringLiteral("/tmp/elsewhere"), QStringLiteral("/tmp/elsewhere")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // E.g. with HOME set to /tmp/elsewhere, settings is expected at
        // /tmp/elsewhere/.config/tarnwick/tarnwick.conf.
        const std::string h = c.expected.toStdString();
        const std::map<std::string, std::string> expected = {
            {"store", h + "/.local/share/tarnwick"},
            {"settings", h + "/.config/tarnwick/tarnwick.conf"},
            {"launcher", h + "/.local/share/applications"},
            {"icons", h + "/.local/share/icons/hicolor"},
            {"autostart", h + "/.config/autostart/tarnwick.desktop"},
            {"updates", h + "/.cache/tarnwick/updates"},
        };
        const std::map<std::string, std::string> found = probe(c.home);
        EXPECT_EQ(found, expected);
    }
}

} // namespace
} // namespace drevan::testing
