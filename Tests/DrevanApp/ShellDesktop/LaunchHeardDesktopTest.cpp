// The app started with 228 goals still open from earlier days, heard through Debian's Orca
// (ScreenReaderDesktop.h): the main window opens on the Focus page, whose "From earlier" group lists every
// one of them, and Orca says the window and the control that has the keyboard, told nothing of the widgets of
// those rows as the window appeared. Told one by one, their two thousand widgets kept Orca busy for seconds
// before it said the window.

#include "ScreenReaderDesktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace drevan {
namespace {

constexpr int kEarlierGoals = 228;

QString earlierGoal(int day) {
    return QStringLiteral("Earlier goal %1").arg(day);
}

class LaunchHeardTest : public testing::ScreenReaderTest {
protected:
    LaunchHeardTest() {
        // One open goal planned on each of the days before today.
        seed = [](SQLiteStore& store) {
            for (int day = 1; day <= kEarlierGoals; ++day)
                store.createGoal(earlierGoal(day).toStdString(), std::nullopt, std::nullopt,
                                 systemNow() - day * 86400.0, false);
        };
    }
};

TEST_F(LaunchHeardTest, TheWindowIsHeardWithItsFocusAndNoRowOfALongListIsToldAsItAppears) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(QStringLiteral("tarnwick frame\\. Focus page tab\\. selected\\.")), 0))
        << "Orca said " << orca.heard(0);
    ASSERT_TRUE(controls->shows(earlierGoal(kEarlierGoals))) << "the rows of the earlier goals never showed";
    int told = 0;
    for (int day = 1; day <= kEarlierGoals; ++day)
        told += controls->appearancesOf(earlierGoal(day));
    EXPECT_EQ(told, 0) << "elements of the earlier goals' rows were told as appearing; Orca said "
                       << orca.heard(0);
}

// The app started on a store it cannot read: the window says the failure and its reason once it is heard,
// "Try again" reads the reason with its name, and Return on it says the failure again while the store stays
// unreadable; once it can be read, Return loads it and the keyboard goes on into the Focus page, heard there.
// Orca said "tarnwick frame. Focus page tab. selected." and "Try again push button." alone, and nothing at
// all for Return.
class UnreadableStoreTest : public testing::ScreenReaderTest {
protected:
    UnreadableStoreTest() {
        afterSeed = [this](const std::string& path) {
            storePath = QString::fromStdString(path);
            for (const char* side : {"-wal", "-shm"})
                QFile::remove(storePath + QLatin1String(side));
            QFile file(storePath);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(QByteArray(4096, 'x'));
        };
    }

    QString storePath;
};

TEST_F(UnreadableStoreTest, TheFailureIsHeardAndTryAgainTellsItsResult) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const QRegularExpression failure(QStringLiteral("Couldn\u2019t load your data\\. \\S"));
    ASSERT_TRUE(orca.waitToHear(failure, 0)) << "Orca said " << orca.heard(0);
    const QString reason =
        orca.utterances(0).filter(failure).constFirst().section(QStringLiteral("data. "), 1);
    ASSERT_FALSE(reason.isEmpty());

    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(QStringLiteral("Try again"), mark));
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Try again push button"), mark))
        << "Orca said " << orca.heard(mark);
    EXPECT_TRUE(orca.waitToHear(reason, mark))
        << "Try again was heard without its reason; Orca said " << orca.heard(mark);

    mark = orca.utteranceCount();
    testing::key("Return");
    EXPECT_TRUE(orca.waitToHear(failure, mark)) << "Orca said " << orca.heard(mark);

    ASSERT_TRUE(QFile::remove(storePath));
    const std::size_t announced = controls->announcementCount();
    mark = orca.utteranceCount();
    testing::key("Return");
    ASSERT_TRUE(
        testing::runUntil([&] { return controls->announcementCount() > announced; }, testing::kHangMs))
        << "the keyboard stayed where it was; Orca said " << orca.heard(mark);
    const QString landed = QStringLiteral("More goal options");
    EXPECT_TRUE(orca.waitToHear(landed, mark))
        << "Orca never said " << landed.toStdString() << "; it said " << orca.heard(mark);
    EXPECT_EQ(controls->lastAnnouncedFocus(), landed) << "the page's first control";
    EXPECT_EQ(timesHeard(QStringLiteral("load your data"), mark), 0) << "Orca said " << orca.heard(mark);
}

// The window closed by its close button and opened again by a second start of the app, which hands over to
// the running one: closing tells Orca of the window's content going, not of each widget in it hiding, and
// Orca says the window opened again and its focus as on the first start. Closing told Orca of every widget
// of the 228 rows hiding, some two thousand changes it was still taking in as the window came back.
TEST_F(LaunchHeardTest, AWindowOpenedAgainIsHeardAsOnTheFirstStart) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const std::optional<testing::DesktopWindow> first = testing::mainWindow();
    ASSERT_TRUE(first) << "no main window";
    const std::size_t changes = controls->stateChangeCount();
    testing::closeWindow(first->id);
    ASSERT_TRUE(testing::runUntil([] { return !testing::mainWindow().has_value(); }, testing::kHangMs))
        << "the window never closed";
    // An answer of the app's, which comes after all it told before, and what it told, handed on.
    EXPECT_FALSE(controls->underApplication(earlierGoal(1)));
    QCoreApplication::processEvents();
    EXPECT_LT(controls->stateChangeCount() - changes, std::size_t(kEarlierGoals))
        << "closing the window told a change for each of its widgets";

    const std::size_t mark = orca.utteranceCount();
    const std::size_t announced = controls->announcementCount();
    QProcess& second = launch();
    ASSERT_TRUE(second.waitForFinished(testing::kHangMs)) << "the second start never handed over";
    const std::optional<quint32> window = focusWindow(1040);
    ASSERT_TRUE(window) << "the window never opened again";
    ASSERT_TRUE(
        testing::runUntil([&] { return controls->announcementCount() > announced; }, testing::kHangMs))
        << "the window opened again announced no focus; Orca said " << orca.heard(mark);
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(QStringLiteral("tarnwick frame\\. Focus page tab\\. selected\\.")), mark))
        << "Orca said " << orca.heard(mark);
}

} // namespace
} // namespace drevan
