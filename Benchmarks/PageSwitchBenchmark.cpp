// The main window's pages and the settings tabs chosen by keyboard with Debian's Orca listening, as a blind
// user does: for every choice, how many accessibility events Orca took in between the key and its saying of
// the page's name, and how long after the key it said it, beside the same figures for a plain Tab from one
// control to the next in the same run of the app. Also three Downs pressed one after another from the first
// page: when the last page's name is said. Figures only; nothing here passes or fails on them.
//
// Orca's own debug log gives both: every event it receives is a line "EVENT MANAGER: object:…", every key
// it hears a KEYBOARD_EVENT with the time it came, every utterance a "SPEECH OUTPUT" line. Orca writes that
// log through a buffer, so it is read once the walk is over. Run it on a quiet machine, or beside a load to
// see how the figures grow:
//   TARNWICK_ROUNDS=N build/Benchmarks/PageSwitchBenchmark

#include "DesktopRounds.h"
#include "ScreenReaderDesktop.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace drevan {
namespace {

using benchmarks::median;
using testing::key;
using testing::runUntil;
using testing::ScreenReaderTest;

// TARNWICK_ROUNDS rounds of every choice, three by default.
int rounds() {
    return benchmarks::roundsAsked(3);
}

// What Orca's debug log holds for one key: the events it took in before it said `name`, and when it said it.
struct Heard final {
    int events = 0;
    double seconds = -1; // from the key to the name; negative where the name was never said
};

// Reads Orca's debug log from `offset` on: the first key pressed there, then every "EVENT MANAGER: object:"
// line up to the utterance that holds `name`.
Heard readDebugLog(const QString& path, qint64 offset, const QString& name) {
    QFile file(path);
    Heard heard;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return heard;
    static const QRegularExpression keyTime(QStringLiteral("^\\s+time=(\\d+\\.\\d+)"));
    static const QRegularExpression speech(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d\\.\\d+) - SPEECH OUTPUT: '(.*)'"));
    bool inKey = false;
    double pressed = -1;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(QLatin1String("KEYBOARD_EVENT:")) && line.contains(QLatin1String("PRESSED"))) {
            inKey = pressed < 0;
            continue;
        }
        if (inKey) {
            if (const QRegularExpressionMatch match = keyTime.match(line); match.hasMatch()) {
                pressed = match.captured(1).toDouble();
                inKey = false;
            }
            continue;
        }
        if (pressed < 0)
            continue;
        if (line.contains(QLatin1String("EVENT MANAGER: object:"))) {
            ++heard.events;
            continue;
        }
        if (const QRegularExpressionMatch said = speech.match(line); said.hasMatch() && said.captured(4).contains(name)) {
            // The speech line has the time of day alone: the day is the key's, in local time.
            const QDateTime keyAt = QDateTime::fromMSecsSinceEpoch(qint64(pressed * 1000));
            const QTime at(said.captured(1).toInt(), said.captured(2).toInt(), 0);
            const double secondsOfDay = at.msecsSinceStartOfDay() / 1000.0 + said.captured(3).toDouble();
            const double keySecondsOfDay = keyAt.time().msecsSinceStartOfDay() / 1000.0;
            heard.seconds = secondsOfDay - keySecondsOfDay;
            return heard;
        }
    }
    return heard;
}

class PageSwitchBenchmark : public ScreenReaderTest {
protected:
    PageSwitchBenchmark() { withSessions = true; }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Kept where TARNWICK_ORCA_DEBUG names a file, else in a folder of the run's own.
        debugLog = qEnvironmentVariable("TARNWICK_ORCA_DEBUG", folder.filePath(QStringLiteral("orca-debug.log")));
        qputenv("TARNWICK_ORCA_DEBUG", debugLog.toLocal8Bit());
        ScreenReaderTest::SetUp();
    }

    qint64 logSize() const { return QFileInfo(debugLog).size(); }

    // Presses `keys` and waits until Orca says `name`; what the log holds for it is read at the end, under
    // `what`, where there is one.
    void press(const char* keys, const QString& name, const QString& what = {}) {
        const qint64 offset = logSize();
        const std::size_t mark = orca.utteranceCount();
        key(keys);
        orca.waitToHear(name, mark, 30000);
        waitUntilQuiet(mark);
        if (!what.isEmpty())
            measured.push_back({what, offset, name});
    }

    // Waits until Orca has said nothing more for a moment, so the next key's figures are its own.
    void waitUntilQuiet(std::size_t mark) {
        std::size_t heard = orca.utteranceCount();
        QElapsedTimer still;
        still.start();
        runUntil(
            [&] {
                if (const std::size_t now = orca.utteranceCount(); now != heard) {
                    heard = now;
                    still.restart();
                }
                return still.elapsed() >= 1000;
            },
            30000);
        (void)mark;
    }

    void report() {
        // Orca's log holds all of the walk once it has written on past its end.
        for (int tries = 0; tries < 100 && readDebugLog(debugLog, measured.back().offset, measured.back().name).seconds < 0;
             ++tries) {
            const std::size_t mark = orca.utteranceCount();
            key("Tab");
            waitUntilQuiet(mark);
        }
        for (const Measured& one : measured) {
            const Heard heard = readDebugLog(debugLog, one.offset, one.name);
            events[one.what].push_back(heard.events);
            seconds[one.what].push_back(heard.seconds);
        }
        std::printf("\n%d rounds; medians, and the most of any round\n%-44s %14s %18s\n", rounds(), "choice",
                    "events before", "seconds to name");
        for (const auto& [what, counts] : events) {
            std::vector<double> asDoubles(counts.begin(), counts.end());
            const auto longest = *std::max_element(seconds[what].begin(), seconds[what].end());
            std::printf("%-44s %6.0f (max %3.0f) %8.3f (max %6.3f)\n", qPrintable(what), median(asDoubles),
                        *std::max_element(asDoubles.begin(), asDoubles.end()), median(seconds[what]), longest);
        }
        std::fflush(stdout);
    }

    struct Measured final {
        QString what;
        qint64 offset;
        QString name;
    };

    QTemporaryDir folder;
    QString debugLog;
    std::vector<Measured> measured;
    std::map<QString, std::vector<double>> events;
    std::map<QString, std::vector<double>> seconds;
};

TEST_F(PageSwitchBenchmark, PagesAndSettingsTabsChosenByKeyboard) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const QStringList pages{QStringLiteral("Focus"), QStringLiteral("Sessions"), QStringLiteral("Insights"),
                            QStringLiteral("Settings")};
    const QStringList tabs{QStringLiteral("Timer settings"), QStringLiteral("Alerts settings"),
                           QStringLiteral("General settings"), QStringLiteral("Data & MCP settings")};
    for (int round = 0; round < rounds(); ++round) {
        // The sidebar, down and back up, from the Focus page's row the window opens on.
        for (int i = 1; i < pages.size(); ++i)
            press("Down", pages[i] + QStringLiteral(" page tab"), QStringLiteral("sidebar Down to ") + pages[i]);
        for (int i = int(pages.size()) - 2; i >= 0; --i)
            press("Up", pages[i] + QStringLiteral(" page tab"), QStringLiteral("sidebar Up to ") + pages[i]);

        // A plain stop beside them: Tab from the Focus row onto the Focus page's first control and back.
        const qint64 offset = logSize();
        const std::size_t mark = orca.utteranceCount();
        const std::size_t announced = controls->announcementCount();
        key("Tab");
        runUntil([&] { return controls->announcementCount() > announced; }, 30000);
        const QString stop = controls->lastAnnouncedFocus();
        orca.waitToHear(stop, mark, 30000);
        waitUntilQuiet(mark);
        measured.push_back({QStringLiteral("plain Tab stop"), offset, stop});
        press("shift+Tab", QStringLiteral("Focus page tab"));

        // Three Downs, one after another without waiting: the last page's name.
        {
            const qint64 start = logSize();
            const std::size_t before = orca.utteranceCount();
            key("Down");
            key("Down");
            key("Down");
            orca.waitToHear(QStringLiteral("Settings page tab"), before, 30000);
            waitUntilQuiet(before);
            measured.push_back({QStringLiteral("three Downs to Settings"), start, QStringLiteral("Settings page tab")});
        }

        // The settings tabs, on from Timer and back, from the tab list's one stop.
        std::size_t tabMark = 0;
        ASSERT_TRUE(tabTo(QStringLiteral("Timer settings"), tabMark));
        waitUntilQuiet(tabMark);
        for (int i = 1; i < tabs.size(); ++i)
            press("Right", tabs[i] + QStringLiteral(" page tab"), QStringLiteral("settings Right to ") + tabs[i]);
        for (int i = int(tabs.size()) - 2; i >= 0; --i)
            press("Left", tabs[i] + QStringLiteral(" page tab"), QStringLiteral("settings Left to ") + tabs[i]);
        // Back to the sidebar's Settings row, then up to Focus for the next round.
        press("shift+Tab", QStringLiteral("Settings page tab"));
        press("Home", QStringLiteral("Focus page tab"));
    }
    report();
}

} // namespace
} // namespace drevan
