// The built app on a real accessibility bus with no screen reader, while a second client walks its whole
// tree over and over, as an inspector or a screen reader's review mode does (AccessibleTreeWalker.py): the
// mouse meanwhile switches pages, opens and closes the rank sheet and a session's details, loads more
// sessions and changes the Insights range, round after round, and the app lives through all of it. The
// walker asks again of every element it met on its walk before: an element handed out for a painted item, a
// row or a part of one that outlived what it stood for would answer it from memory already freed.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "Linux/AccessibilityBus.h"
#include "Support/NumberedUUID.h"
#include "Support/SessionRecordRow.h"

#include "DrevanCore/Store/SQLiteStore.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::runUntil;

// More than one page of the Sessions list, so that "Load more" shows.
constexpr int kSessions = 130;
// How long the walker walks, in seconds: the rounds of the mouse go on until it is done.
constexpr int kWalkSeconds = 60;

Instant now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A completed 25 minutes every 3 hours back from an hour ago, on one goal and one project.
void insertSessions(SQLiteStore& store) {
    const UUID goal = store.createGoal("Outline chapter", std::nullopt, std::nullopt, now(), false).id;
    const UUID project = store.createProject("Thesis", ProjectColor::mint, now()).id;
    for (int n = 0; n < kSessions; ++n) {
        SessionRecord record;
        record.id = testing::numberedUUID(0x5e, std::uint8_t(n));
        record.timerId = testing::numberedUUID(0x7e, std::uint8_t(n));
        record.phase = TimerPhase::focus;
        record.startedAt = now() - 3600 - n * 3 * 3600.0;
        record.plannedDurationSeconds = 1500;
        record.actualDurationSeconds = 1500;
        record.endedAt = record.startedAt + 1500;
        record.createdAt = record.endedAt;
        record.status = SessionStatus::completed;
        record.goalID = goal;
        record.goalTitle = "Outline chapter";
        record.projectID = project;
        record.projectLabel = "Thesis";
        testing::insertSessionRecord(store, record);
    }
}

class TreeWalkerTest : public testing::DesktopAppTest {
protected:
    TreeWalkerTest() { withTrayHost = false; }

    void SetUp() override {
        DesktopAppTest::SetUp();
        QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
        busEnvironment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        const QString failure = bus_.start(busEnvironment);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        controls = std::make_unique<AccessibleControls>(testing::AccessibilityBus::address());
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(SQLiteStore::defaultDatabasePath() + suffix);
        {
            SQLiteStore store(SQLiteAccessMode::readWrite);
            insertSessions(store);
        }
        testing::markOnboardingDone();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Before the app: it waits for the app, and its listening makes the app tell where the focus goes.
        walker.setProcessEnvironment(environment);
        walker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        walker.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ACCESSIBLE_TREE_WALKER), QStringLiteral("tarnwick"),
                      QString::number(kWalkSeconds)});
        ASSERT_TRUE(walker.waitForStarted(10000));
        ASSERT_TRUE(runUntil([&] { return walker.canReadLine(); }, testing::kHangMs));
        ASSERT_EQ(walker.readLine().trimmed(), QByteArrayLiteral("listening"));
        app_ = &launch();
        std::optional<testing::DesktopWindow> window;
        ASSERT_TRUE(runUntil([&] { return (window = testing::mainWindow()).has_value(); }, testing::kHangMs))
            << "the main window never showed";
        // This desktop has no window manager to give the window the keyboard; the focus it announces then
        // tells where the app is on the bus.
        testing::xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
        ASSERT_TRUE(runUntil([&] { return controls->announcementCount() > 0; }, testing::kHangMs))
            << "the app announced no focus";
        ASSERT_TRUE(runUntil([&] { return controls->find(QStringLiteral("Insights")).has_value(); },
                             testing::kHangMs))
            << "the sidebar was never on the accessibility bus";
    }

    bool alive() const { return app_->state() == QProcess::Running; }
    QString death() const {
        return app_->exitStatus() == QProcess::CrashExit
                   ? QStringLiteral("killed by a signal")
                   : QStringLiteral("ended with %1").arg(app_->exitCode());
    }

    // Clicks the showing element called `name`; false where none shows.
    bool clickOn(const QString& name, bool controlsOnly = true) {
        const std::optional<QRect> at = controls->find(name, controlsOnly);
        if (!at)
            return false;
        testing::click(at->center());
        return true;
    }

    // Chooses a page in the sidebar and waits until something only it shows is on the bus (or the app is
    // gone).
    ::testing::AssertionResult showPage(const char* page, const char* shows) {
        if (!clickOn(QString::fromLatin1(page)))
            return ::testing::AssertionFailure()
                   << (alive() ? "no " : "the app died with no ") << page << " in the sidebar";
        if (!runUntil([&] { return !alive() || controls->shows(QString::fromLatin1(shows)); },
                      testing::kHangMs))
            return ::testing::AssertionFailure() << "the " << page << " page never showed";
        return ::testing::AssertionSuccess();
    }

    // What the walker said so far.
    QStringList readWalker() {
        walker.waitForReadyRead(0);
        while (walker.canReadLine())
            said_ << QString::fromUtf8(walker.readLine()).trimmed();
        return said_;
    }
    int walks() { return int(readWalker().filter(QStringLiteral("walk ")).size()); }

    // Waits until the walker has walked the whole tree once more from now, what shows now included (or has
    // ended, or the app died).
    void waitForAWalk() {
        const int before = walks();
        runUntil([&] { return walks() > before + 1 || walker.state() != QProcess::Running || !alive(); },
                 testing::kHangMs);
    }

    // Opens a sheet by a click on `opener`, keeps it open while the walker walks it, and closes it by a click
    // on its button `closer`.
    ::testing::AssertionResult walkASheet(QRect opener, const QString& closer) {
        testing::click(opener.center());
        if (!runUntil([&] { return !alive() || controls->find(closer, true).has_value(); }, testing::kHangMs))
            return ::testing::AssertionFailure() << "no sheet with " << closer.toStdString() << " opened";
        waitForAWalk();
        if (alive() && !clickOn(closer))
            return ::testing::AssertionFailure() << "no " << closer.toStdString() << " on the sheet";
        if (!runUntil([&] { return !alive() || !controls->find(closer, true).has_value(); },
                      testing::kHangMs))
            return ::testing::AssertionFailure() << closer.toStdString() << " did not close the sheet";
        return ::testing::AssertionSuccess();
    }

    // One round of what a mouse user does across the pages; stops where the app dies.
    void round() {
        ASSERT_TRUE(showPage("Insights", "Overview"));
        if (!alive())
            return;
        // The rank sheet, with grids of painted items, made as it opens and gone as it closes.
        const auto rank = controls->extentsStartingWith(QStringLiteral("Open rank details, "));
        ASSERT_FALSE(rank.empty()) << "no rank button on the Insights page";
        ASSERT_TRUE(walkASheet(rank.front().second, QStringLiteral("Close rank details")));
        if (!alive())
            return;
        // The range of the charts, changed in its menu: this month, and back to this week on odd rounds.
        ASSERT_TRUE(clickOn(QStringLiteral("Date"))) << "no Date on the Insights page";
        const QString range = rounds_ % 2 ? QStringLiteral("This week") : QStringLiteral("This month");
        ASSERT_TRUE(
            runUntil([&] { return !alive() || controls->find(range, true).has_value(); }, testing::kHangMs))
            << "the Date menu never offered " << range.toStdString();
        if (!alive() || !clickOn(range))
            return;
        ASSERT_TRUE(showPage("Focus", "Today"));
        if (!alive())
            return;
        ASSERT_TRUE(showPage("Sessions", "Export"));
        if (!alive())
            return;
        clickOn(QStringLiteral("Load more"));
        // A session's details, opened on its row.
        const auto rows = controls->extentsStartingWith(QStringLiteral("Session details, "));
        ASSERT_FALSE(rows.empty()) << "no session rows on the Sessions page";
        ASSERT_TRUE(walkASheet(rows.front().second, QStringLiteral("Done")));
        if (!alive())
            return;
        ASSERT_TRUE(showPage("Insights", "Overview"));
        if (!alive())
            return;
        ASSERT_TRUE(showPage("Focus", "Today"));
        ++rounds_;
    }

    void TearDown() override {
        if (walker.state() != QProcess::NotRunning) {
            walker.kill();
            walker.waitForFinished(5000);
        }
        DesktopAppTest::TearDown();
    }

    std::unique_ptr<AccessibleControls> controls;
    QProcess walker;
    int rounds_ = 0;
    QStringList said_;

private:
    testing::AccessibilityBus bus_;
    QProcess* app_ = nullptr;
};

TEST_F(TreeWalkerTest, TheAppLivesThroughAWholeTreeWalkBesidePageSwitchesSheetsLoadMoreAndRangeChanges) {
    // Rounds until the walker has walked its time and ended.
    while (walker.state() == QProcess::Running && alive())
        ASSERT_NO_FATAL_FAILURE(round()) << "the app is " << (alive() ? "running" : death().toStdString());
    walker.waitForFinished(testing::kHangMs);
    const QString walked = readWalker().join(QStringLiteral(", "));
    RecordProperty("rounds", rounds_);
    RecordProperty("walks", walks());
    EXPECT_TRUE(alive()) << "the app was " << death().toStdString() << " after " << rounds_
                         << " rounds; the walker said: " << walked.toStdString();
    EXPECT_GE(rounds_, 1);
    EXPECT_GE(walks(), 1) << "the walker said: " << walked.toStdString();
    EXPECT_FALSE(said_.contains(QStringLiteral("gone"))) << "the app left the bus: " << walked.toStdString();
}

} // namespace
} // namespace drevan
