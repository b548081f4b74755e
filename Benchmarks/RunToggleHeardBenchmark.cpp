// A focus run started and stopped by the keyboard over a heavy user's store (HeavyHistory.h: 50,000 sessions,
// and 334 goals open from earlier days, which the Focus page lists), with Debian's Orca listening, as a blind
// user toggles it: Space on the Focus page's "Start focus", which hands the keyboard to "Stop", and Space on
// "Stop", which hands it back; then the start/stop shortcut, pressed with the keyboard in the main window.
// For each press, the seconds from the key to Orca's words for the change ("Focusing", "Stopped"), and the
// presses it never said them for, each beside whether the app told the change at all; and the same, beside
// it, over the two goals every screen-reader test starts with, and over those two and five from earlier days;
// and on the heavy store again with the pointer off the window. Each press waits until Orca has dealt with
// all it was told before it, so a press's words are its own. The key is timed as xdotool is started for it.
// Figures only; nothing here passes or fails on them. Run it on a quiet machine:
//   TARNWICK_ROUNDS=N build/Benchmarks/RunToggleHeardBenchmark
// TARNWICK_ORCA_DEBUG=FILE keeps Orca's debug log, which tells what it did between a key and its words.

#include "DesktopRounds.h"
#include "HeavyHistory.h"
#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Time.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace drevan {
namespace {

using benchmarks::median;
using testing::key;
using testing::OrcaScreenReader;
using testing::runUntil;
using testing::ScreenReaderTest;

// TARNWICK_ROUNDS starts and as many stops of each way, three by default.
int rounds() {
    return benchmarks::roundsAsked(3);
}

// Long enough for the delays seen before a toggle stopped laying the goals out again (5 s and more); a press
// not heard by then is counted silent.
constexpr int kSilenceBoundMs = 30000;

const QString kStarted = QStringLiteral("Focusing");
const QString kStopped = QStringLiteral("Stopped");

// `text` as words of their own in what Orca says.
QRegularExpression words(const QString& text) {
    return QRegularExpression(QStringLiteral("(^|\\W)") + QRegularExpression::escape(text) +
                              QStringLiteral("($|\\W)"));
}

// One press: seconds from the key to Orca's words; negative where it never said them.
struct Press final {
    bool start = true;
    double seconds = -1;
    // Elements of the words' name the app told appearing: its notification, and on a start the run's caption.
    int told = 0;
    int said = 0; // utterances of Orca's holding the words, up to the press's end
    QString heard;
};

class RunToggleHeardBenchmark : public ScreenReaderTest {
protected:
    // Presses `keys` for a start (`start`) or a stop and waits for Orca's words for it, then until Orca has
    // dealt with all it was told meanwhile.
    Press press(const char* keys, bool start) {
        Press result;
        result.start = start;
        const QString expected = start ? kStarted : kStopped;
        const std::size_t mark = orca.utteranceCount();
        const std::size_t appeared = controls->appearanceCount();
        const double pressed = systemNow();
        key(keys);
        runUntil(
            [&] {
                const QStringList said = orca.utterances(mark);
                for (qsizetype i = 0; i < said.size(); ++i)
                    if (!OrcaScreenReader::isKeyEcho(said[i]) && words(expected).match(said[i]).hasMatch()) {
                        result.seconds = orca.utteranceTime(mark + std::size_t(i)) - pressed;
                        return true;
                    }
                return false;
            },
            kSilenceBoundMs);
        orca.waitUntilSettled(mark);
        result.told = controls->appearancesOf(expected, appeared);
        for (const QString& said : orca.utterances(mark))
            result.said += words(expected).match(said).hasMatch() ? 1 : 0;
        result.heard = orca.speech(mark);
        return result;
    }

    // Toggles the run by Space on the Focus page's buttons, then by the shortcut, `rounds()` times each.
    void measure(const char* store) {
        ASSERT_NO_FATAL_FAILURE(useMainWindow());
        // The timer's buttons come after the goals, the window's last stops.
        std::size_t mark = 0;
        ASSERT_TRUE(backTabTo(QStringLiteral("Start focus"), mark));
        if (pointerAway) {
            const QSize screen = testing::screenSize();
            testing::xdotool({QStringLiteral("mousemove"), QString::number(screen.width() - 1),
                              QString::number(screen.height() - 1)});
        }
        std::vector<Press> bySpace;
        for (int round = 0; round < rounds(); ++round) {
            bySpace.push_back(press("space", true));
            ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Stop"))
                << "the start left the keyboard";
            bySpace.push_back(press("space", false));
            ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Start focus"))
                << "the stop left the keyboard";
        }
        report(store, "Space on the Focus page's Start focus and Stop", bySpace);

        std::vector<Press> byShortcut;
        for (int round = 0; round < rounds(); ++round) {
            byShortcut.push_back(press("super+alt+f", true));
            byShortcut.push_back(press("super+alt+f", false));
        }
        report(store, "the start/stop shortcut in the main window", byShortcut);
    }

    // Whether the pointer is moved off the main window, to the screen's corner, before the toggles; else it
    // stays where the desktop starts it, in the screen's middle, over the window (set before the test).
    bool pointerAway = false;

    static void report(const char* store, const char* way, const std::vector<Press>& presses) {
        std::vector<double> starts, stops;
        int silent = 0, twice = 0, untold = 0;
        std::printf("\n%s; %s: %zu presses, seconds from the key to Orca's words\n", store, way,
                    presses.size());
        for (const Press& press : presses) {
            std::printf("  %-5s %8.3f  told %d, said %d  \"%s\"\n", press.start ? "start" : "stop",
                        press.seconds, press.told, press.said, qPrintable(press.heard.left(140)));
            if (press.seconds < 0)
                ++silent;
            else
                (press.start ? starts : stops).push_back(press.seconds);
            twice += press.said > 1 ? 1 : 0;
            untold += press.told == 0 ? 1 : 0;
        }
        std::printf("  median start %.3f, stop %.3f; longest %.3f; silent %d of %zu (untold by the app %d), "
                    "said more than once %d\n",
                    median(starts), median(stops),
                    std::max(starts.empty() ? -1 : *std::max_element(starts.begin(), starts.end()),
                             stops.empty() ? -1 : *std::max_element(stops.begin(), stops.end())),
                    silent, presses.size(), untold, twice);
        std::fflush(stdout);
    }
};

class HeavyStoreToggleHeard : public RunToggleHeardBenchmark {
protected:
    HeavyStoreToggleHeard() {
        seed = [](SQLiteStore& store) { benchmarks::storeHeavyUser(store, systemNow()); };
    }
};

// Beside the heavy store, the same on the two goals every screen-reader test starts with: what Orca takes for
// a toggle wherever the store is small.
TEST_F(RunToggleHeardBenchmark, SmallStore) {
    measure("two goals");
}

// Five goals open from earlier days beside the two: the rows that show around the timer as on the heavy
// store, over a small one, which tells what the rows in view cost Orca from what the store's size costs the
// app.
class SevenRowsToggleHeard : public RunToggleHeardBenchmark {
protected:
    SevenRowsToggleHeard() {
        seed = [](SQLiteStore& store) {
            for (int n = 1; n <= 5; ++n)
                store.createGoal("Earlier " + std::to_string(n), std::nullopt, std::nullopt,
                                 systemNow() - n * 86400.0, false);
        };
    }
};

TEST_F(SevenRowsToggleHeard, FiveEarlierGoals) {
    measure("two goals and five open from earlier days");
}

TEST_F(HeavyStoreToggleHeard, ThreeHundredThirtyFourEarlierGoals) {
    measure("50,000 sessions, 334 goals open from earlier days");
}

// The same with the pointer off the window. Over it, Qt asks the X server where the pointer is for each
// widget shown, to send the enter and leave a widget appearing under it gets: a stop shows every row's
// "Start" again, one question and answer each.
class HeavyStorePointerAwayToggleHeard : public HeavyStoreToggleHeard {
protected:
    HeavyStorePointerAwayToggleHeard() { pointerAway = true; }
};

TEST_F(HeavyStorePointerAwayToggleHeard, ThreeHundredThirtyFourEarlierGoals) {
    measure("50,000 sessions, 334 goals open from earlier days, the pointer off the window");
}

} // namespace
} // namespace drevan
