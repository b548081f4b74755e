/*
 * Tests how AppModel keeps its timer, history, goals and reward banner in step with a database
 * that other connections or processes also write. The helpers change the store behind the model's
 * back. seedFocusRunStarted runs a TimerService on its own fixed clock, and insertSession writes
 * finished sessions directly. bumpTimerVersion raises the timer row's version so the model sees an
 * outside commit. Completions are announced through the fake notifier and sound player. The
 * identifiers already handled are kept in the defaults list that consumed() reads, which is shared
 * by every model built on the same environment. Time moves by one second per tick; advance and
 * scheduler.tick drive the model's own timer.
 */
#include "DrevanApp/Model/AppModel.h"
#include "DrevanCore/Timer/TimerService.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SessionRecordRow.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace drevan::testing {
namespace {

// This is 0.8 rounded to float and widened back to double, matching a volume carried as float. The
// plain double 0.8 would not compare equal.
const double sessionSoundVolume = double(float(0.8));

// Formats whole seconds as zero-padded mm:ss, so 1500 gives "25:00" and 61 gives "01:01". The
// width is a minimum, so minutes past 99 print three digits.
QString countdownTitle(long long seconds) {
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

class AppModelRefreshTest : public ::testing::Test, public AppTestEnvironment {
protected:
    // Starts a focus run in the database as another process would, `secondsAgo` before the fake now.
    void seedFocusRunStarted(double secondsAgo) {
        auto store = openStore();
        // The start is measured back from the fake now, and the service always reports that
        // instant as its current time.
        Instant startedAt = time.now() - secondsAgo;
        TimerService timer(
            *store, [startedAt] { return startedAt; },
            [n = 0u]() mutable { return numberedUUID(0xB0, ++n); });
        timer.startFocus();
    }
    // A completed (or cancelled) focus session written by another process at `createdAt`.
    SessionRecord insertSession(std::uint32_t n, Instant createdAt,
                                SessionStatus status = SessionStatus::completed,
                                std::int64_t seconds = 1500) {
        // The session ends at createdAt and starts that many seconds earlier, so the default is a
        // 1500-second run.
        SessionRecord session;
        session.id = numberedUUID(0xC0, n);
        session.timerId = numberedUUID(0xC1, n);
        session.phase = TimerPhase::focus;
        session.startedAt = createdAt - double(seconds);
        session.endedAt = createdAt;
        session.plannedDurationSeconds = seconds;
        session.actualDurationSeconds = seconds;
        session.status = status;
        session.createdAt = createdAt;
        insertSessionRecord(*openStore(), session);
        return session;
    }
    // Another process changed the timer row.
    void bumpTimerVersion() { openStore()->runSQL("UPDATE timer_state SET version = version + 1", {}); }
    QStringList consumed() { return defaults.stringList(DefaultsKey::consumedCompletionIDs); }
    static QString key(const UUID& id) { return QString::fromStdString(id.lowercased()); }
};

TEST_F(AppModelRefreshTest, RunThatEndedThirtySecondsAgoIsCompletedAndAnnouncedOnce) {
    // The planned end passed 30 seconds before the fake now.
    seedFocusRunStarted(1500 + 30);
    AppModel& model = makeModel();
    model.refresh();

    ASSERT_EQ(model.sessionRecords().size(), 1u);
    const SessionRecord& session = model.sessionRecords().back();
    EXPECT_EQ(session.status, SessionStatus::completed);
    EXPECT_EQ(sounds.played,
              (std::vector<FakeSoundPlayer::Played>{{QStringLiteral("Glass"), sessionSoundVolume}}));
    ASSERT_EQ(notifier.posted.size(), 1u);
    EXPECT_EQ(notifier.posted[0], (NotificationRequest{QStringLiteral("tarnwick.session.") + key(session.id),
                                                       QStringLiteral("Session complete."),
                                                       QStringLiteral("Take a break."), true}));
    // The completed id is recorded as consumed, and the timer moves on to a short break.
    EXPECT_EQ(consumed(), QStringList{key(session.id)});
    EXPECT_EQ(model.timerStatus().phase, TimerPhase::shortBreak);

    for (int i = 0; i < 3; ++i)
        tick();
    // A second model reads the same consumed list from defaults, so neither its refresh nor the
    // later ticks announce the completion again.
    makeModel().refresh();
    tick();
    EXPECT_EQ(notifier.posted.size(), 1u);
    EXPECT_EQ(sounds.played.size(), 1u);
}

// Runs begun at any point of the ticker's second: each new countdown title is the time left rounded up, and
// is published within 50 ms of the run's whole second that it names, none skipped.
TEST_F(AppModelRefreshTest, CountdownTurnsOnTheRunsWholeSeconds) {
    AppModel& model = makeModel();
    struct Shown {
        Instant at;
        std::optional<QString> title;
    };
    std::vector<Shown> shown;
    // Records the fake time and the title at every status signal. Unchanged titles are skipped
    // below.
    QObject::connect(&model, &AppModel::timerStatusChanged, [&] {
        shown.push_back({time.now(), model.menuBarTitle()});
    });
    for (const double phase : {0.0, 0.004, 0.37, 0.5, 0.93, 0.995}) {
        run(phase);
        model.startFocus();
        ASSERT_TRUE(model.timerStatus().isRunning());
        const Instant end = *model.timerStatus().plannedEndAt;
        shown.clear();
        // The shift count is snapshotted so that only the alignment moves made during this run are
        // counted.
        const int shifts = scheduler.shifts;
        run(130);
        // Once in phase the ticker stays there: no tick pays for moving it again.
        EXPECT_LE(scheduler.shifts - shifts, 1) << phase;
        // The countdown starts at 25:00, so the first new title must name 1499.
        std::optional<QString> previous = QStringLiteral("25:00");
        long long previousLeft = 1500;
        double latest = 0;
        for (const Shown& change : shown) {
            if (change.title == previous)
                continue;
            ASSERT_TRUE(change.title) << phase;
            const double left = end - change.at;
            // ceil gives the seconds left rounded up. The 1e-9 keeps a value a hair above a whole
            // second, such as 1498.0000000001, at 1498 instead of 1499.
            const long long whole = static_cast<long long>(std::ceil(left - 1e-9));
            ASSERT_EQ(*change.title, countdownTitle(whole))
                << "phase " << phase << " at " << left << " s left";
            ASSERT_EQ(whole, previousLeft - 1) << "phase " << phase << " skipped to " << whole;
            // This is how far past its whole second a title was published. For example, 1499 shown
            // with 1498.97 left is 0.03 s late.
            latest = std::max(latest, double(whole) - left);
            previous = change.title;
            previousLeft = whole;
        }
        EXPECT_LE(latest, 0.05) << "phase " << phase;
        // All 129 whole seconds of the window turned, or the 130th too where it fell on its last instant.
        EXPECT_LE(previousLeft, 1500 - 129) << phase;
        model.stop();
    }
}

TEST_F(AppModelRefreshTest, RunFinishedTwoMinutesLateIsCancelledSilentlyWithRewardsTakenAsSeen) {
    // This time the planned end passed two minutes ago rather than 30 seconds.
    seedFocusRunStarted(1500 + 120);
    AppModel& model = makeModel();
    model.refresh();
    ASSERT_EQ(model.sessionRecords().size(), 1u);
    // The run is recorded but cancelled. It gets no sound, notification or reward, its id is not
    // consumed, and the timer is left stopped.
    EXPECT_EQ(model.sessionRecords().back().status, SessionStatus::cancelled);
    EXPECT_TRUE(notifier.posted.empty());
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(model.rewardMessage(), std::nullopt);
    EXPECT_TRUE(consumed().isEmpty());
    EXPECT_FALSE(model.timerStatus().isRunning());
}

TEST_F(AppModelRefreshTest, CompletionsRecordedElsewhereBeforeLaunchAreRecordedButNeverAnnounced) {
    SessionRecord a = insertSession(1, time.now() - 60);
    SessionRecord b = insertSession(2, time.now() - 30);
    SessionRecord c = insertSession(3, time.now() - 10);
    AppModel& model = makeModel();
    model.refresh();
    // The three ids are consumed in creation order, oldest first, but none of them is announced.
    EXPECT_EQ(consumed(), (QStringList{key(a.id), key(b.id), key(c.id)}));
    EXPECT_TRUE(notifier.posted.empty());
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(model.rewardMessage(), std::nullopt);
    // Even after an outside commit and a tick, these baseline entries stay silent.
    bumpTimerVersion();
    tick();
    EXPECT_TRUE(notifier.posted.empty());
}

TEST_F(AppModelRefreshTest, AFailedFirstSweepStaysABaselineSoCompletionsFromBeforeLaunchAreNeverAnnounced) {
    SessionRecord before = insertSession(1, time.now() - 10);
    AppModel& model = makeModel();
    auto other = openStore();
    // Behind this view every read of the history still works, but the sweep pages by row id and the view's
    // row id overflows: only the sweep fails.
    other->runSQL("ALTER TABLE sessions RENAME TO sessions_kept", {});
    other->runSQL(
        "CREATE VIEW sessions AS SELECT *, abs(-9223372036854775807 - 1) AS rowid FROM sessions_kept", {});
    model.refresh();
    // The reads still succeed, so no storage error appears. Only the completion check reports a
    // failure, and nothing is consumed.
    ASSERT_EQ(model.storageError(), std::nullopt);
    ASSERT_TRUE(model.lastError());
    EXPECT_TRUE(
        model.lastError()->startsWith(QStringLiteral("tarnwick could not check recent completions: ")));
    EXPECT_TRUE(consumed().isEmpty());

    other->runSQL("DROP VIEW sessions", {});
    other->runSQL("ALTER TABLE sessions_kept RENAME TO sessions", {});
    // With the table restored, a bumped version and a later clock, the retried sweep still acts as
    // the baseline. It records the earlier session silently instead of announcing it.
    bumpTimerVersion();
    time.advance(1);
    model.refresh();
    EXPECT_EQ(consumed(), QStringList{key(before.id)});
    EXPECT_TRUE(notifier.posted.empty());
    EXPECT_TRUE(sounds.played.empty());
}

struct SweepCase {
    const char* name;
    // Offsets are in seconds from the fake now, each paired with the status of the session
    // inserted at that time.
    std::vector<std::pair<double, SessionStatus>> sessions; // offsets from now, in insertion order
    int announcedIndex;                                     // -1: nothing announced
    // Indexes into the inserted sessions, in the order their ids are expected in the consumed
    // list.
    std::vector<int> recorded;
};

class SweepTest : public AppModelRefreshTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SweepTest, TheLatestCompletionOfTheWindowIsAnnouncedAndTheRestRecordedSilently) {
    AppModel& model = makeModel();
    // Refreshing before any insert makes the baseline empty, so the sessions inserted afterwards
    // count as new.
    model.refresh();
    const SweepCase& c = GetParam();
    std::vector<SessionRecord> inserted;
    std::uint32_t n = 0;
    for (const auto& [offset, status] : c.sessions)
        inserted.push_back(insertSession(++n, time.now() + offset, status));
    bumpTimerVersion();
    model.refresh();

    QStringList expected;
    for (int index : c.recorded)
        expected.append(key(inserted[std::size_t(index)].id));
    EXPECT_EQ(consumed(), expected);
    if (c.announcedIndex < 0) {
        EXPECT_TRUE(notifier.posted.empty());
    } else {
        ASSERT_EQ(notifier.posted.size(), 1u);
        EXPECT_EQ(notifier.posted[0].identifier,
                  QStringLiteral("tarnwick.session.") + key(inserted[std::size_t(c.announcedIndex)].id));
    }
}

// The window runs from 300 seconds before now to one second after it, both ends included. In the
// two-session cases, the one inserted at -10 is the latest. When the latest session is cancelled,
// nothing is announced and the cancelled id is not consumed.
INSTANTIATE_TEST_SUITE_P(
    Table, SweepTest,
    ::testing::Values(SweepCase{"OutsideAt301Seconds", {{-301, SessionStatus::completed}}, -1, {}},
                      SweepCase{"InsideAt300Seconds", {{-300, SessionStatus::completed}}, 0, {0}},
                      SweepCase{"InsideOneSecondAhead", {{+1, SessionStatus::completed}}, 0, {0}},
                      SweepCase{"OutsideTwoSecondsAhead", {{+2, SessionStatus::completed}}, -1, {}},
                      SweepCase{"TwoUnannouncedLatestWins",
                                {{-10, SessionStatus::completed}, {-20, SessionStatus::completed}},
                                0,
                                {1, 0}},
                      SweepCase{"LatestCancelledAnnouncesNothing",
                                {{-20, SessionStatus::completed}, {-10, SessionStatus::cancelled}},
                                -1,
                                {0}}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

TEST_F(AppModelRefreshTest, AnnouncedIdentifiersKeepTheNewest256) {
    QStringList full;
    for (std::uint32_t i = 0; i < 256; ++i)
        full.append(key(numberedUUID(0xD0, i)));
    defaults.setStringList(DefaultsKey::consumedCompletionIDs, full);
    AppModel& model = makeModel();
    model.refresh();
    SessionRecord fresh = insertSession(1, time.now() - 5);
    bumpTimerVersion();
    model.refresh();
    QStringList after = consumed();
    // With 256 already stored, one more drops the oldest (full[0]), so the list starts at full[1]
    // and ends with the new id.
    ASSERT_EQ(after.size(), 256);
    EXPECT_EQ(after.front(), full[1]);
    EXPECT_EQ(after.back(), key(fresh.id));
    EXPECT_EQ(notifier.posted.size(), 1u);

    // An identifier already in the list is never announced again.
    SessionRecord old = insertSession(2, time.now() - 4);
    // The id is marked consumed before any refresh sees the session, so the next sweep skips it.
    defaults.setStringList(DefaultsKey::consumedCompletionIDs, consumed() << key(old.id));
    bumpTimerVersion();
    model.refresh();
    EXPECT_EQ(notifier.posted.size(), 1u);
}

TEST_F(AppModelRefreshTest, OnlyAnAnnouncedRunPlaysTheSoundOnTheModelsOwnTick) {
    AppModel& model = makeModel();
    model.refresh();
    model.startFocus();
    ASSERT_TRUE(model.timerStatus().isRunning());
    // Cleared so that only sounds from the completion are counted.
    sounds.played.clear();
    QSignalSpy statusChanges(&model, &AppModel::timerStatusChanged);
    // The clock passes the planned end, and the model's own timer fires once: one status signal,
    // one notification and one sound.
    advance(1500);
    scheduler.tick();
    EXPECT_EQ(statusChanges.count(), 1);
    EXPECT_EQ(notifier.posted.size(), 1u);
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(AppModelRefreshTest, AnIdleTickSignalsNothingAndARunningTickOnlyTheTimerStatus) {
    AppModel& model = makeModel();
    model.refresh();
    QSignalSpy statusChanges(&model, &AppModel::timerStatusChanged);
    QSignalSpy goalChanges(&model, &AppModel::goalsChanged);
    QSignalSpy historyChanges(&model, &AppModel::sessionRecordsChanged);
    QSignalSpy progressChanges(&model, &AppModel::focusProgressChanged);
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(statusChanges.count(), 0);
    model.startFocus();
    statusChanges.clear();
    goalChanges.clear();
    historyChanges.clear();
    progressChanges.clear();
    tick();
    // A running tick signals only the timer status and leaves goals, history and progress alone.
    EXPECT_EQ(statusChanges.count(), 1);
    EXPECT_EQ(goalChanges.count() + historyChanges.count() + progressChanges.count(), 0);
}

// A reconciliation draws two identifiers: counting them tells whether a tick reconciled.
TEST_F(AppModelRefreshTest, TicksReconcileOnlyWhenTheDatabaseMovedOrTheRunIsDue) {
    AppModel& model = makeModel();
    model.refresh();
    std::uint32_t drawn = madeIDs;
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(madeIDs, drawn) << "idle";

    model.startFocus();
    drawn = madeIDs;
    tick();
    // The first tick after this model's own write reconciles.
    EXPECT_GT(madeIDs, drawn) << "this model wrote";
    drawn = madeIDs;
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(madeIDs, drawn) << "counting down";
    // Eleven ticks after the start leave 1500 - 11 = 1489 seconds, even though none of the last
    // ten reconciled.
    EXPECT_EQ(model.remainingSeconds(), 1489) << "the countdown still moves";

    bumpTimerVersion();
    tick();
    // A raised version from another connection makes the next tick reconcile.
    EXPECT_GT(madeIDs, drawn) << "another process committed";

    advance(1500);
    scheduler.tick();
    ASSERT_FALSE(model.sessionRecords().empty());
    EXPECT_EQ(model.sessionRecords().back().status, SessionStatus::completed) << "the planned end passed";
    EXPECT_EQ(notifier.posted.size(), 1u);
}

TEST_F(AppModelRefreshTest, DomainDataFollowAnotherConnectionEveryFifteenSecondsAndAtOnceOnANewDayOrZone) {
    // The fake clock starts ten seconds before a UTC midnight.
    time.current = 1788393590.0; // 2026-09-02T23:59:50Z
    AppModel& model = makeModel();
    model.refresh();
    auto other = openStore();
    other->createGoal("Elsewhere", std::nullopt, std::nullopt, time.now(), false);
    tick();
    // After one second the new goal is not visible yet.
    EXPECT_TRUE(model.goals().empty()) << "no reload before 15 seconds";
    // Nine more ticks reach midnight, ten seconds in, and the new day forces a reload before the
    // 15 seconds are up.
    for (int i = 0; i < 9; ++i)
        tick();
    EXPECT_EQ(model.goals().size(), 1u) << "midnight reloads at once";

    other->createGoal("Second", std::nullopt, std::nullopt, time.now(), false);
    tick();
    EXPECT_EQ(model.goals().size(), 1u);
    time.zone = *TimeZone::named("Europe/Berlin");
    // A zone change alone reloads at once, picking up the second goal.
    tick();
    EXPECT_EQ(model.goals().size(), 2u) << "a zone change reloads at once";

    other->createGoal("Third", std::nullopt, std::nullopt, time.now(), false);
    // The 15 seconds count from the last reload, so the 14th tick does not reload and the 15th
    // does.
    for (int i = 0; i < 14; ++i)
        tick();
    EXPECT_EQ(model.goals().size(), 2u);
    tick();
    EXPECT_EQ(model.goals().size(), 3u) << "15 seconds after the last reload";
}

TEST_F(AppModelRefreshTest, RefreshFailingTheSameWayReportsOnceUntilARefreshSucceeds) {
    AppModel& model = makeModel();
    model.refresh();
    auto other = openStore();
    // With the timer row gone, every refresh fails in the same way.
    other->runSQL("DELETE FROM timer_state", {});
    model.refresh();
    ASSERT_TRUE(model.lastError());
    // The error is cleared once. Later ticks hit the same failure but do not report it again.
    model.setLastError(std::nullopt);
    QSignalSpy errors(&model, &AppModel::lastErrorChanged);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(model.lastError(), std::nullopt);
}

TEST_F(AppModelRefreshTest, RewardBannerShowsForEightSecondsAndASecondRewardRestartsIt) {
    AppModel& model = makeModel();
    model.refresh();
    model.startFocus();
    advance(1500);
    scheduler.tick();
    ASSERT_TRUE(model.rewardMessage()) << "the first completed session is a discovery";
    // The second reward arrives five seconds after the first.
    advance(5);
    // An hour of focus recorded by another process is the next discovery.
    insertSession(1, time.now(), SessionStatus::completed, 3600);
    bumpTimerVersion();
    model.refresh();
    std::optional<QString> second = model.rewardMessage();
    ASSERT_TRUE(second);
    advance(7.5);
    // At 7.5 seconds after the second reward, which is 12.5 after the first, the banner still
    // shows because the timer restarted.
    EXPECT_EQ(model.rewardMessage(), second) << "the second reward restarted the 8 seconds";
    advance(1);
    EXPECT_EQ(model.rewardMessage(), std::nullopt);
    // At 8.5 seconds both the message and the rank index are cleared.
    EXPECT_EQ(model.rewardRankIndex(), std::nullopt);
}

// While the keyboard is on the banner it stays, a reward arriving meanwhile included; once the keyboard
// leaves, it goes 8 seconds later.
TEST_F(AppModelRefreshTest, TheBannerStaysWhileTheKeyboardIsOnItAndGoesEightSecondsAfter) {
    AppModel& model = makeModel();
    model.refresh();
    model.startFocus();
    advance(1500);
    scheduler.tick();
    ASSERT_TRUE(model.rewardMessage());
    advance(5);
    model.holdRewardBanner(true);
    // While the banner is held, 60 seconds pass without it closing.
    advance(60);
    ASSERT_TRUE(model.rewardMessage()) << "the banner went from under the keyboard";
    insertSession(1, time.now(), SessionStatus::completed, 3600);
    bumpTimerVersion();
    model.refresh();
    const std::optional<QString> second = model.rewardMessage();
    ASSERT_TRUE(second);
    advance(60);
    // A reward arriving while the banner is held replaces the message but does not start a
    // countdown.
    EXPECT_EQ(model.rewardMessage(), second);
    model.holdRewardBanner(false);
    // Releasing the hold starts the 8 seconds: the banner is still there at 7.5 and gone at 8.5.
    advance(7.5);
    EXPECT_EQ(model.rewardMessage(), second);
    advance(1);
    EXPECT_EQ(model.rewardMessage(), std::nullopt);
    // Held with no banner, nothing is shown or scheduled.
    model.holdRewardBanner(true);
    model.holdRewardBanner(false);
    EXPECT_TRUE(scheduler.delays.empty());
}

TEST_F(AppModelRefreshTest, WithMomentsOffNoBannerShowsButTheRewardSoundPlays) {
    AppModel& model = makeModel();
    model.refresh();
    // Reward moments are off but the reward sound is on, and the session sound is disabled below.
    model.updatePreferences([](AppPreferences& p) {
        p.rewardMoments = false;
        p.rewardSound = true;
    });
    model.setSoundEnabled(false);
    model.startFocus();
    advance(1500);
    scheduler.tick();
    EXPECT_EQ(model.rewardMessage(), std::nullopt);
    // Exactly one sound is played, even though the session sound is disabled, and no banner is
    // shown.
    EXPECT_EQ(sounds.played,
              (std::vector<FakeSoundPlayer::Played>{{QStringLiteral("Glass"), sessionSoundVolume}}));
}

TEST_F(AppModelRefreshTest, TurningMomentsOffClearsABannerStillShowing) {
    AppModel& model = makeModel();
    model.refresh();
    model.startFocus();
    advance(1500);
    scheduler.tick();
    ASSERT_TRUE(model.rewardMessage());
    model.updatePreferences([](AppPreferences& p) { p.rewardMoments = false; });
    // Turning moments off clears the message at once and cancels its pending delay.
    EXPECT_EQ(model.rewardMessage(), std::nullopt);
    EXPECT_TRUE(scheduler.delays.empty());
}

TEST_F(AppModelRefreshTest, ReloadsThatSkipOrReuseTheHistoryPublishWhatAFullReloadWould) {
    AppModel& model = makeModel();
    model.refresh();
    auto other = openStore();
    const auto expectSameAsAFreshModel = [&](const char* step) {
        // A second, independent environment shares only the clock and the database path. Its
        // freshly built model is the reference for everything the live model publishes.
        AppTestEnvironment fresh;
        fresh.time.current = time.current;
        AppServices services = fresh.services();
        services.databaseLocation = [this] { return databasePath(); };
        AppModel freshModel(std::move(services));
        EXPECT_EQ(model.sessionRecords(), freshModel.sessionRecords()) << step;
        EXPECT_EQ(model.goals(), freshModel.goals()) << step;
        EXPECT_EQ(model.goalSessionCounts(), freshModel.goalSessionCounts()) << step;
        EXPECT_EQ(model.focusProgress(), freshModel.focusProgress()) << step;
        EXPECT_EQ(model.dailyGoalProgress(), freshModel.dailyGoalProgress()) << step;
        EXPECT_EQ(model.settings(), freshModel.settings()) << step;
    };
    // Each step below changes data in a different way: through this model, or through another
    // connection followed by 15 ticks. Every step is then compared with a full reload.
    ASSERT_TRUE(model.createGoal(QStringLiteral("Draft"), 2, std::nullopt, true));
    model.startFocus();
    advance(1500);
    scheduler.tick();
    expectSameAsAFreshModel("after a completion");
    FocusGoal renamed = model.goals().front();
    renamed.title = "Draft two";
    ASSERT_TRUE(model.saveGoal(renamed));
    expectSameAsAFreshModel("after a rename");
    insertSession(1, time.now(), SessionStatus::completed, 3000);
    for (int i = 0; i < 15; ++i)
        tick();
    expectSameAsAFreshModel("after another process wrote a session");
    ASSERT_TRUE(model.assignSessionGoal(model.sessionRecords().back(), model.goals().front().id));
    expectSameAsAFreshModel("after a session changed goal");
    other->setDailyGoal(true, 1, true, time.now(), TimeZone::utc());
    for (int i = 0; i < 15; ++i)
        tick();
    expectSameAsAFreshModel("after another process changed the daily goal");
}

// Only the history pages show the history: it is read when first asked for, as the store holds it then,
// and from then on every reload keeps it current.
TEST_F(AppModelRefreshTest, TheHistoryIsReadWhenFirstAskedForAndKeptCurrentAfter) {
    AppModel& model = makeModel();
    model.refresh();
    // The history has not been read yet, so outside inserts and reloads emit no history signal.
    QSignalSpy historyChanges(&model, &AppModel::sessionRecordsChanged);
    const SessionRecord first = insertSession(1, time.now() - 60);
    for (int i = 0; i < 15; ++i)
        tick();
    EXPECT_EQ(historyChanges.count(), 0) << "nobody asked for the history yet";
    const SessionRecord second = insertSession(2, time.now() - 30);

    // The first call reads the store as it is at that moment and does so without signalling.
    EXPECT_EQ(model.sessionRecords(), (std::vector<SessionRecord>{first, second})) << "read when asked";
    EXPECT_EQ(historyChanges.count(), 0);

    const SessionRecord third = insertSession(3, time.now());
    for (int i = 0; i < 15; ++i)
        tick();
    // Once the history has been read, the next reload keeps it current and signals once.
    EXPECT_EQ(historyChanges.count(), 1);
    EXPECT_EQ(model.sessionRecords(), (std::vector<SessionRecord>{first, second, third}));
}

TEST(RewardSummaryTest, Table) {
    struct Case {
        std::optional<std::string> rank;
        std::vector<std::string> titles;
        QString expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, {}, QStringLiteral("Weekly target reached.")},
        {std::nullopt, {"First move"}, QStringLiteral("First move \u00b7 discovered")},
        {std::nullopt, {"A", "B", "C"}, QStringLiteral("3 achievements discovered")},
        {"Novice", {}, QStringLiteral("Novice \u00b7 reached")},
        {"Novice", {"A"}, QStringLiteral("Novice \u00b7 1 achievement discovered")},
        {"Novice", {"A", "B"}, QStringLiteral("Novice \u00b7 2 achievements discovered")},
    };
    // With no rank, the summary falls back to the weekly target, a single title, or a count. With
    // a rank, it shows "reached" or a count, using the singular for one achievement.
    for (const Case& c : cases) {
        RewardFeedback feedback;
        feedback.rankName = c.rank;
        feedback.achievementTitles = c.titles;
        feedback.weeklyTargetReached = true;
        EXPECT_EQ(AppModel::rewardSummary(feedback), c.expected);
    }
}

} // namespace
} // namespace drevan::testing
