// The Insights page Tabbed through with Debian's Orca listening, as a blind user goes over it: for every stop
// from the sidebar's Insights row round to the sidebar again, the seconds from the Tab to Orca's first words
// for it and to its name, with the heatmap's day (its element under "Focus activity") beside the page's
// plain stops. Then, round after round, two Tabs over the heatmap, at once and 0.9 s apart, and two at once
// over a plain stop, as a user passing them does: whether the stop passed was said before the one after it.
// Over a heavy user's store (HeavyHistory.h) and over a year of about 7,400 sessions. Figures only; nothing
// here passes or fails on them.
//
// Entering the heatmap, Orca says the "Focus activity" panel before the day, and first looks through every
// element of that panel for labels of nothing: the panel's children are what that costs, so the day is only
// as prompt as the panel is small.
//
// TARNWICK_ORCA_DEBUG=FILE keeps Orca's own debug log, which shows what Orca asked of the app between a key
// and its words. Run it on a quiet machine:
//   TARNWICK_ROUNDS=N build/Benchmarks/InsightsStopsHeardBenchmark

#include "DesktopRounds.h"
#include "HeavyHistory.h"
#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace drevan {
namespace {

using benchmarks::median;
using testing::AccessibleControls;
using testing::key;
using testing::OrcaScreenReader;
using testing::runUntil;
using testing::ScreenReaderTest;

// TARNWICK_ROUNDS walks over the page, five by default.
int rounds() {
    return benchmarks::roundsAsked(5);
}

// What the heatmap's day stop is reported under.
const QString kDay = QStringLiteral("Focus activity (its day)");

// One Tab: the seconds from it to Orca's first words that are no echo of the key, and to the words that
// hold the stop's name; negative where none came.
struct Heard final {
    QString stop;
    double firstWords = -1;
    double name = -1;
};

class InsightsStopsHeardBenchmark : public ScreenReaderTest {
protected:
    static bool isDay(const AccessibleControls::Stop& stop) {
        return stop.within.contains(QStringLiteral("Focus activity")) &&
               stop.name.contains(QStringLiteral(" of completed focus"));
    }
    // The sidebar's Insights row, where each walk starts and ends.
    static bool isSidebarRow(const AccessibleControls::Stop& stop) {
        return stop.role == QStringLiteral("page tab") && stop.name == QStringLiteral("Insights");
    }

    // Presses Tab, waits until Orca has read the stop it reaches whole, and times its words.
    std::optional<Heard> tab(AccessibleControls::Stop& reached) {
        const std::size_t announced = controls->announcementCount();
        const std::size_t mark = orca.utteranceCount();
        const double pressed = systemNow();
        key("Tab");
        if (!runUntil([&] { return controls->announcementCount() > announced; }, testing::kHangMs))
            return std::nullopt;
        waitUntilReadWhole(mark);
        const std::optional<AccessibleControls::Stop> stop = controls->lastAnnouncedStop();
        if (!stop)
            return std::nullopt;
        reached = *stop;
        Heard heard{isDay(*stop) ? kDay : stop->name};
        const QStringList said = orca.utterances(mark);
        for (qsizetype i = 0; i < said.size(); ++i) {
            if (OrcaScreenReader::isKeyEcho(said[i]))
                continue;
            const double at = orca.utteranceTime(mark + std::size_t(i)) - pressed;
            if (heard.firstWords < 0)
                heard.firstWords = at;
            if (heard.name < 0 && said[i].contains(stop->name.left(40)))
                heard.name = at;
        }
        return heard;
    }

    void measure(const char* store) {
        ASSERT_NO_FATAL_FAILURE(useMainWindow());
        std::size_t mark = 0;
        ASSERT_TRUE(showInsights(mark));
        ASSERT_TRUE(orca.waitUntilSettled(mark));
        std::map<QString, std::vector<double>> firstWords, names;
        std::vector<QString> order;
        for (int round = 0; round < rounds(); ++round) {
            // From the sidebar's Insights row round the page to the sidebar.
            for (int stops = 0; stops < 40; ++stops) {
                AccessibleControls::Stop reached;
                const std::optional<Heard> heard = tab(reached);
                ASSERT_TRUE(heard) << "Tab moved the focus nowhere";
                if (isSidebarRow(reached))
                    break;
                if (!firstWords.count(heard->stop))
                    order.push_back(heard->stop);
                firstWords[heard->stop].push_back(heard->firstWords);
                names[heard->stop].push_back(heard->name);
            }
        }

        std::printf("\n%s: %d rounds, seconds from the Tab, median (longest)\n%-48s %18s %18s\n", store,
                    rounds(), "stop", "first words", "its name");
        std::vector<double> plainFirst, plainName, dayFirst, dayName;
        for (const QString& stop : order) {
            const std::vector<double>& first = firstWords[stop];
            const std::vector<double>& name = names[stop];
            std::printf("%-48s %8.3f (%6.3f) %8.3f (%6.3f)\n", qPrintable(stop.left(48)), median(first),
                        *std::max_element(first.begin(), first.end()), median(name),
                        *std::max_element(name.begin(), name.end()));
            auto& toFirst = stop == kDay ? dayFirst : plainFirst;
            auto& toName = stop == kDay ? dayName : plainName;
            toFirst.insert(toFirst.end(), first.begin(), first.end());
            toName.insert(toName.end(), name.begin(), name.end());
        }
        std::printf("%-48s %8.3f %17s %8.3f\n%-48s %8.3f %17s %8.3f\n", "every plain stop",
                    median(plainFirst), "", median(plainName), qPrintable(kDay), median(dayFirst), "",
                    median(dayName));
        std::fflush(stdout);
    }

    // From the stop before the one `middle` takes, round after round: Tab twice, `gapMs` apart (at once for
    // 0), as a user passing over that stop does; how often Orca said it before the stop after it.
    void passOver(const char* store, const char* what,
                  const std::function<bool(const AccessibleControls::Stop&)>& middle, int gapMs) {
        ASSERT_NO_FATAL_FAILURE(useMainWindow());
        std::size_t mark = 0;
        ASSERT_TRUE(showInsights(mark));
        ASSERT_TRUE(tabTo([&] { return middle(*controls->lastAnnouncedStop()); }, what, mark));
        const QString passed = controls->lastAnnouncedFocus();
        ASSERT_TRUE(move("Tab", mark));
        const QString after = controls->lastAnnouncedFocus();
        int heard = 0;
        for (int round = 0; round < rounds(); ++round) {
            ASSERT_TRUE(move("shift+Tab", mark));
            ASSERT_TRUE(move("shift+Tab", mark));
            mark = orca.utteranceCount();
            key("Tab");
            if (gapMs > 0)
                runUntil([] { return false; }, gapMs);
            key("Tab");
            ASSERT_TRUE(orca.waitToHear(after, mark)) << "Orca said " << orca.heard(mark);
            ASSERT_TRUE(orca.waitUntilSettled(mark));
            const QString speech = orca.speech(mark);
            const qsizetype at = speech.indexOf(passed.left(40));
            heard += at >= 0 && at < speech.indexOf(after) ? 1 : 0;
            std::printf("  \"%s\"\n", qPrintable(speech.left(160)));
        }
        std::printf(
            "%s; %s passed over by two Tabs %d ms apart: said before the stop after it %d of %d times\n",
            store, what, gapMs, heard, rounds());
        std::fflush(stdout);
    }
    void passOverTheDay(const char* store, int gapMs) { passOver(store, "the heatmap's day", isDay, gapMs); }
    // "Project", a plain stop between two others, for comparison.
    void passOverAPlainStop(const char* store) {
        passOver(
            store, "\"Project\"",
            [](const AccessibleControls::Stop& stop) { return stop.name == QStringLiteral("Project"); }, 0);
    }
};

// The heavy store: 50,000 sessions over three years, 3,000 goals, 334 open from earlier days.
class HeavyStoreInsightsHeard : public InsightsStopsHeardBenchmark {
protected:
    HeavyStoreInsightsHeard() {
        seed = [](SQLiteStore& store) { benchmarks::storeHeavyUser(store, systemNow()); };
    }
};

// A year of history, the store the delay was first met on: of the heavy history's last year, four sessions
// in nine, about 7,400.
class YearStoreInsightsHeard : public InsightsStopsHeardBenchmark {
protected:
    YearStoreInsightsHeard() {
        seed = [](SQLiteStore& store) {
            const Instant now = systemNow();
            const Instant start = now - benchmarks::kHistoryDays * 86400.0 - 86400.0;
            const std::vector<SessionRecord> history = benchmarks::heavyHistory(start);
            store.writeTransaction([&] {
                for (std::size_t i = 0; i < history.size(); ++i)
                    if (history[i].startedAt > now - 365 * 86400.0 && history[i].endedAt < now && i % 9 < 4)
                        testing::insertSessionRecord(store, history[i]);
            });
        };
    }
};

TEST_F(HeavyStoreInsightsHeard, EveryStopTabbedThrough) {
    measure("50,000 sessions over three years, 334 open earlier goals");
}

TEST_F(YearStoreInsightsHeard, EveryStopTabbedThrough) {
    measure("about 7,400 sessions over a year");
}

// A user passing over the heatmap, by two Tabs at once and by two Tabs 0.9 s apart (the delay the day was
// once heard after), and over a plain stop at once: at once, Orca passes over a focus event a later one has
// overtaken, whatever the stop.
TEST_F(HeavyStoreInsightsHeard, TheHeatmapPassedOverByTwoTabsAtOnce) {
    passOverTheDay("50,000 sessions over three years", 0);
}

TEST_F(YearStoreInsightsHeard, TheHeatmapPassedOverByTwoTabsAtOnce) {
    passOverTheDay("about 7,400 sessions over a year", 0);
}

TEST_F(YearStoreInsightsHeard, TheHeatmapPassedOverByTwoTabsAFractionOfASecondApart) {
    passOverTheDay("about 7,400 sessions over a year", 900);
}

TEST_F(YearStoreInsightsHeard, APlainStopPassedOverByTwoTabsAtOnce) {
    passOverAPlainStop("about 7,400 sessions over a year");
}

} // namespace
} // namespace drevan
