// The model over a real store on a small file system of its own that is full, with a focus run that has
// ended and cannot be recorded yet: the timer retries on every tick. A planning change that fails keeps its
// message through the failing retries and through the retry that finally records the run; only the next
// successful change clears it, and what it stores is stored once.
#include "DrevanApp/Model/AppModel.h"
#include "Support/AppTestEnvironment.h"
#include "Support/FullFileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace drevan::testing {
namespace {

const QString kFull = QStringLiteral("database or disk is full");

// One planning change the user can make, and how many times its result is in the store.
struct PlanningChange final {
    const char* name;
    std::function<bool(AppModel&)> make;
    std::function<int(SQLiteStore&)> storedCount;
};

void PrintTo(const PlanningChange& change, std::ostream* out) {
    *out << change.name;
}

// The model over a real store on a small file system of its own, which a test fills and frees.
class ModelOnSmallDiskTest : public ::testing::Test, public AppTestEnvironment {
protected:
    void SetUp() override {
        disk = std::make_unique<FullFileSystem>(home.path() / ".local/share/tarnwick");
        if (!disk->mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        makeModel();
    }
    // The store is closed before the file system under it goes.
    void TearDown() override {
        model.reset();
        disk.reset();
    }
    // Whether the set-up above stopped the test.
    static bool stopped() { return IsSkipped() || HasFatalFailure(); }

    std::unique_ptr<FullFileSystem> disk;
};

class AppModelFullDiskTest : public ModelOnSmallDiskTest,
                             public ::testing::WithParamInterface<PlanningChange> {
protected:
    void SetUp() override {
        ModelOnSmallDiskTest::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(model->createGoal(QStringLiteral("Write"), 2, std::nullopt, false));
        ASSERT_TRUE(model->createProject(QStringLiteral("Deep"), ProjectColor::mint).has_value());
    }
};

TEST_P(AppModelFullDiskTest, AFailedChangeKeepsItsMessageWhileTheTimerRetriesAndAfter) {
    const PlanningChange& change = GetParam();
    model->startFocus();
    advance(double(model->settings().focusDurationSeconds) - 2);
    scheduler.tick();
    disk->fill();
    for (int i = 0; i < 4; ++i)
        tick();
    ASSERT_EQ(model->lastError(), std::optional<QString>(kFull)); // the retry fails
    ASSERT_TRUE(model->timerStatus().isRunning());

    EXPECT_FALSE(change.make(*model));
    EXPECT_EQ(model->planningError(), std::optional<QString>(kFull));
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(model->planningError(), std::optional<QString>(kFull));

    disk->free();
    tick();
    EXPECT_EQ(model->timerStatus().phase, std::optional<TimerPhase>(TimerPhase::shortBreak)); // recorded
    EXPECT_EQ(openStore()->allSessions().size(), 1u);
    EXPECT_EQ(model->planningError(), std::optional<QString>(kFull));
    EXPECT_EQ(change.storedCount(*openStore()), 0);

    EXPECT_TRUE(change.make(*model));
    EXPECT_EQ(model->planningError(), std::nullopt);
    EXPECT_EQ(change.storedCount(*openStore()), 1);
}

// The same store with a run going when the disk fills: the reloads that store the rank state fail.
class AppModelSavingRefusedTest : public ModelOnSmallDiskTest {
protected:
    void SetUp() override {
        ModelOnSmallDiskTest::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(model->createGoal(QStringLiteral("Write"), 2, std::nullopt, true));
        model->startFocus();
        ASSERT_TRUE(model->timerStatus().isRunning());
        // What the user is told, in order: each alert's text (empty: dismissed) and each spoken notice.
        QObject::connect(model.get(), &AppModel::lastErrorChanged, [this] {
            told.push_back(QStringLiteral("alert: ") + model->lastError().value_or(QString()));
        });
        QObject::connect(model.get(), &AppModel::storageNoticeAnnounced, [this](const QString& words) {
            told.push_back(QStringLiteral("notice: ") + words);
        });
    }

    // A whole reload period of ticks.
    void reloadPeriod() {
        for (int i = 0; i < 16; ++i)
            tick();
    }

    std::vector<QString> told;
};

TEST_F(AppModelSavingRefusedTest, AReloadThatCannotSaveKeepsTheDataAndTheRunAndSaysSoOnceThenThatItCanAgain) {
    const QString refused = AppModel::savingRefusedMessage(DrevanError::WriteRefusal::diskFull);
    // The journal emptied first, so that any write needs room the disk no longer has.
    openStore()->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    disk->fill();
    model->refreshDomain(false, false);
    for (int i = 0; i < 3; ++i)
        reloadPeriod();

    EXPECT_EQ(model->storageError(), std::nullopt);
    EXPECT_EQ(model->savingRefused(), std::optional<QString>(refused));
    EXPECT_TRUE(model->timerStatus().isRunning());
    ASSERT_EQ(model->goals().size(), 1u);
    EXPECT_EQ(model->goals().front().title, "Write");
    EXPECT_TRUE(model->focusProgress().has_value());
    EXPECT_EQ(told, (std::vector<QString>{QStringLiteral("alert: ") + refused}));

    told.clear();
    disk->free();
    reloadPeriod();
    EXPECT_EQ(model->savingRefused(), std::nullopt);
    // The alert still open said what is no longer so.
    EXPECT_EQ(told, (std::vector<QString>{QStringLiteral("alert: "),
                                          QStringLiteral("notice: ") + AppModel::savingResumedMessage}));
    model->stop();
    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_FALSE(model->timerStatus().isRunning());
    EXPECT_EQ(openStore()->allSessions().size(), 1u); // nothing lost
}

// A failure of the same reload that is not a refused write, on a disk with room, is what it was: the data
// cannot be read.
TEST_F(AppModelSavingRefusedTest, AStoredRankStateThatCannotBeReadStillEndsInTheLoadError) {
    openStore()->runSQL("UPDATE rank_state SET payload = '{}'", {});
    model->refreshDomain(false, false);
    EXPECT_EQ(model->storageError(), std::optional<QString>(QStringLiteral("Invalid rank state.")));
    EXPECT_EQ(model->savingRefused(), std::nullopt);
}

int goalsTitled(SQLiteStore& store, const std::string& title) {
    int found = 0;
    for (const FocusGoal& goal : store.goals(true))
        found += goal.title == title ? 1 : 0;
    return found;
}

int projectsNamed(SQLiteStore& store, const std::string& name) {
    int found = 0;
    for (const FocusProject& project : store.projects(true))
        found += project.name == name ? 1 : 0;
    return found;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AppModelFullDiskTest,
    ::testing::Values(
        PlanningChange{"CreateGoal",
                       [](AppModel& m) {
                           return m.createGoal(QStringLiteral("Write the report"), 1, std::nullopt, false);
                       },
                       [](SQLiteStore& s) { return goalsTitled(s, "Write the report"); }},
        PlanningChange{"SaveGoal",
                       [](AppModel& m) {
                           FocusGoal goal = m.goals().front();
                           goal.title = "Rewrite intro";
                           return m.saveGoal(goal);
                       },
                       [](SQLiteStore& s) { return goalsTitled(s, "Rewrite intro"); }},
        PlanningChange{
            "CreateProject",
            [](AppModel& m) {
                return m.createProject(QStringLiteral("Deep work"), ProjectColor::blue).has_value();
            },
            [](SQLiteStore& s) { return projectsNamed(s, "Deep work"); }},
        PlanningChange{"SaveProject",
                       [](AppModel& m) {
                           FocusProject project = m.projects().front();
                           project.name = "Shallow";
                           return m.saveProject(project);
                       },
                       [](SQLiteStore& s) { return projectsNamed(s, "Shallow"); }},
        PlanningChange{"DailyGoal", [](AppModel& m) { return m.setDailyGoal(true, 7, std::nullopt); },
                       [](SQLiteStore& s) {
                           return s.dailyGoalProgress(1.8e9, TimeZone::utc()).settings.sessions == 7 ? 1 : 0;
                       }}),
    [](const ::testing::TestParamInfo<PlanningChange>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan::testing
