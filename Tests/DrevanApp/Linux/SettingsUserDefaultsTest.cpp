/*
 * Checks SettingsUserDefaults against a real file in a temporary folder: where its default path
 * lies, that a write is on disk before the call returns, and that a separate instance of the same
 * path reads back what another wrote.
 */
#include "DrevanApp/Platform/Linux/SettingsUserDefaults.h"
#include "Support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

namespace drevan::testing {
namespace {

class SettingsUserDefaultsTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    QString path = QString::fromStdString(folder.file("tarnwick/tarnwick.conf"));
};

TEST_F(SettingsUserDefaultsTest, DefaultPathFollowsXDGConfigHomeElseHome) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv below may reuse the memory that getenv's pointer points to; the old
    // value is put back at the end so later tests see it.
    std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(SettingsUserDefaults::defaultPath(), QStringLiteral("/cfg/tarnwick/tarnwick.conf"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_TRUE(
        SettingsUserDefaults::defaultPath().endsWith(QStringLiteral("/.config/tarnwick/tarnwick.conf")));
    EXPECT_FALSE(SettingsUserDefaults::defaultPath().startsWith(QStringLiteral("relative")));
    if (previous)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsUserDefaultsTest, WritesReachTheFileAtOnceAndAnotherInstanceReadsThem) {
    SettingsUserDefaults writer(path);
    writer.setBool(QStringLiteral("tarnwick.didShowWelcome"), true);
    ASSERT_TRUE(QFile::exists(path));
    SettingsUserDefaults reader(path);
    EXPECT_TRUE(reader.boolValue(QStringLiteral("tarnwick.didShowWelcome")));
    EXPECT_FALSE(reader.boolValue(QStringLiteral("tarnwick.didShowNotificationIntro")));
    writer.remove(QStringLiteral("tarnwick.didShowWelcome"));
    EXPECT_FALSE(reader.value(QStringLiteral("tarnwick.didShowWelcome")).isValid());
}

TEST_F(SettingsUserDefaultsTest, StringListsKeepTheirLengthThroughTheFile) {
    const QString key = QStringLiteral("tarnwick.consumedCompletionIDs");
    // The lists are empty, one item, and two items where one holds a comma and a space. Each must
    // come back with the same number of items, so "b, c" stays one item.
    for (const QStringList& list : {QStringList{}, QStringList{QStringLiteral("a")},
                                    QStringList{QStringLiteral("a"), QStringLiteral("b, c")}}) {
        SettingsUserDefaults(path).setStringList(key, list);
        EXPECT_EQ(SettingsUserDefaults(path).stringList(key), list);
    }
    EXPECT_EQ(SettingsUserDefaults(path).stringList(QStringLiteral("missing")), QStringList{});
}

} // namespace
} // namespace drevan::testing
