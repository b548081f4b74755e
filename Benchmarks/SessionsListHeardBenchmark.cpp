// A long Sessions list heard with Debian's Orca, over a heavy user's store (HeavyHistory.h): the Sessions
// page on "All time" with "Load more" pressed 33 times (3,400 rows). Orca says how many items a list holds
// ("List with N items") whenever the focus comes into it from outside, and counts them by asking, one D-Bus
// call after another, the list's child count and its child at each index, and the role of every row its
// libatspi has not met (or has learnt is transient). Figures:
//   - the seconds from Return on another goal in a row's goal menu (opened by the Menu key) to Orca's words
//     for the row the keyboard goes back to, and from a Tab back into the list to its words;
//   - what each row costs that count, split: Orca's own expression through pyatspi and libatspi
//     (ListItemCount.py), each question it asks alone, and the same questions over plain D-Bus from here.
// Figures only; nothing here passes or fails on them. Run it on a quiet machine:
//   TARNWICK_ROUNDS=N build/Benchmarks/SessionsListHeardBenchmark

#include "DesktopRounds.h"
#include "HeavyHistory.h"
#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Time.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace drevan {
namespace {

using benchmarks::median;
using testing::AccessibleControls;
using testing::key;
using testing::OrcaScreenReader;
using testing::runUntil;
using testing::ScreenReaderTest;

// TARNWICK_ROUNDS of each figure, three by default.
int rounds() {
    return benchmarks::roundsAsked(3);
}

constexpr int kLoadMore = 33;
// Long enough for the silence this measures at its worst.
constexpr int kSilenceBoundMs = 120000;

using Element = std::pair<QString, QString>; // bus name, object path

// A client of the accessibility bus of its own that asks one question at a time over plain D-Bus, no
// library keeping anything in between.
class PlainAsker final {
public:
    PlainAsker()
        : bus_(QDBusConnection::connectToBus(OrcaScreenReader::busAddress(), QStringLiteral("plain-asker"))) {
    }
    ~PlainAsker() { QDBusConnection::disconnectFromBus(QStringLiteral("plain-asker")); }

    // The showing list called `name` in the app's main window.
    std::optional<Element> list(const QString& name) {
        for (const Element& app : children({QStringLiteral("org.a11y.atspi.Registry"), kRoot}))
            for (const Element& window : children(app)) {
                if (this->name(window) != QStringLiteral("tarnwick"))
                    continue;
                std::vector<Element> queue{window};
                while (!queue.empty()) {
                    const Element element = queue.back();
                    queue.pop_back();
                    if (role(element) == AccessibleControls::listRole) {
                        if (this->name(element) == name)
                            return element;
                        continue;
                    }
                    for (const Element& child : children(element))
                        queue.push_back(child);
                }
            }
        return std::nullopt;
    }

    int childCount(const Element& element) { return property(element, "ChildCount").toInt(); }
    std::optional<Element> childAt(const Element& element, int index) {
        const QDBusMessage reply = call(element, QStringLiteral("GetChildAtIndex"), {index});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        const auto argument = qvariant_cast<QDBusArgument>(reply.arguments().constFirst());
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        return Element{service, path.path()};
    }
    // A question the bus daemon answers itself: the bus alone, no app behind it.
    void askTheBus() {
        bus_.call(QDBusMessage::createMethodCall(
                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
                  QDBus::Block, kSilenceBoundMs);
    }
    uint role(const Element& element) {
        const QDBusMessage reply = call(element, QStringLiteral("GetRole"));
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().constFirst().toUInt()
                   : 0;
    }

private:
    static inline const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");

    QDBusMessage call(const Element& element, const QString& member, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            element.first, element.second, QStringLiteral("org.a11y.atspi.Accessible"), member);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, kSilenceBoundMs);
    }
    QVariant property(const Element& element, const char* name) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            element.first, element.second, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        message.setArguments({QStringLiteral("org.a11y.atspi.Accessible"), QString::fromLatin1(name)});
        const QDBusMessage reply = bus_.call(message, QDBus::Block, kSilenceBoundMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    }
    QString name(const Element& element) { return property(element, "Name").toString(); }
    std::vector<Element> children(const Element& element) {
        std::vector<Element> found;
        for (int i = 0, count = childCount(element); i < count; ++i)
            if (const std::optional<Element> child = childAt(element, i))
                found.push_back(*child);
        return found;
    }

    QDBusConnection bus_;
};

// The processor time of every thread of the process so far, from /proc (clock-tick resolution).
double processorSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command, which is in parentheses and may hold spaces.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            user = std::stoull(field);
        else if (index == 15)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class SessionsListHeardBenchmark : public ScreenReaderTest {
protected:
    SessionsListHeardBenchmark() {
        seed = [](SQLiteStore& store) {
            const Instant now = systemNow();
            const Instant start = now - benchmarks::kHistoryDays * 86400.0 - 86400.0;
            store.writeTransaction([&] {
                for (const SessionRecord& session : benchmarks::heavyHistory(start))
                    if (session.endedAt < now)
                        testing::insertSessionRecord(store, session);
            });
        };
    }

    // Presses `keys` and returns the seconds from it to the first of Orca's words that `wanted` takes;
    // negative where none came within the bound. Prints what Orca said meanwhile.
    double secondsToWords(const char* keys, const std::function<bool(const QString&)>& wanted) {
        const std::size_t mark = orca.utteranceCount();
        const double pressed = systemNow();
        key(keys);
        std::optional<double> spoken;
        runUntil(
            [&] {
                const QStringList said = orca.utterances(mark);
                for (qsizetype i = 0; i < said.size(); ++i)
                    if (!OrcaScreenReader::isKeyEcho(said[i]) && wanted(said[i])) {
                        spoken = orca.utteranceTime(mark + std::size_t(i)) - pressed;
                        return true;
                    }
                return false;
            },
            kSilenceBoundMs);
        orca.waitUntilSettled(mark);
        std::printf("    %s: %.3f s, Orca: \"%s\"\n", keys, spoken.value_or(-1),
                    qPrintable(orca.speech(mark).left(200)));
        std::fflush(stdout);
        return spoken.value_or(-1);
    }

    // Opens the goal menu of a focus row at or below the keyboard's, as the Menu key does.
    ::testing::AssertionResult openGoalMenu() {
        for (int tries = 0; tries < 4; ++tries) {
            const std::size_t mark = orca.utteranceCount();
            key("Menu");
            const QRegularExpression menuWords(QStringLiteral("\\b(No goal|Outline chapter|Read paper|"
                                                              "Session details)\\b"));
            if (!orca.waitToHear(menuWords, mark))
                return ::testing::AssertionFailure() << "Menu opened nothing; Orca said " << orca.heard(mark);
            orca.waitUntilSettled(mark);
            if (!orca.speech(mark).contains(QStringLiteral("Session details")))
                return ::testing::AssertionSuccess();
            // A break's row: its own menu. The next row is a focus run.
            std::size_t moved = 0;
            if (auto closed = move("Escape", moved); !closed)
                return closed;
            if (auto down = move("Down", moved); !down)
                return down;
        }
        return ::testing::AssertionFailure() << "no focus row near the keyboard";
    }

    void report(const char* what, const std::vector<double>& seconds) {
        std::printf("  %s: median %.3f s over %zu (", what, median(seconds), seconds.size());
        for (const double s : seconds)
            std::printf(" %.3f", s);
        std::printf(" )\n");
        std::fflush(stdout);
    }
};

TEST_F(SessionsListHeardBenchmark, RowsHeardAndWhatEachRowCosts) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(listWholeHistory(kLoadMore, mark));
    ASSERT_TRUE(orca.waitUntilSettled(mark));
    std::printf("\n50,000 sessions; Sessions on \"All time\" with %d \"Load more\"\n", kLoadMore);

    // Another goal from the row's menu: the row the keyboard goes back to is read with it.
    const auto rowWords = [](const QString& said) { return said.contains(QStringLiteral("No project")); };
    std::vector<double> chosen;
    for (int round = 0; round < rounds(); ++round) {
        ASSERT_TRUE(openGoalMenu());
        ASSERT_TRUE(move("Down", mark));
        chosen.push_back(secondsToWords("Return", rowWords));
    }
    report("Return on another goal in the row's menu, to the row's words", chosen);

    // Out of the list and back in by the keyboard: the list and its row are read.
    std::vector<double> tabbedIn;
    for (int round = 0; round < rounds(); ++round) {
        ASSERT_TRUE(move("shift+Tab", mark));
        tabbedIn.push_back(secondsToWords("Tab", rowWords));
    }
    report("Tab back into the list, to the row's words", tabbedIn);

    // Each row's cost of the count, as Orca's expression meets it through pyatspi and libatspi.
    const qint64 app = apps.front()->processId();
    const double appBefore = processorSeconds(app);
    QProcess counter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), OrcaScreenReader::busAddress());
    counter.setProcessEnvironment(environment);
    counter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    counter.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(LIST_ITEM_COUNT_SCRIPT), QStringLiteral("tarnwick"),
                   QStringLiteral("Sessions"), QString::number(rounds())});
    ASSERT_TRUE(counter.waitForStarted(10000));
    ASSERT_TRUE(runUntil([&] { return counter.state() == QProcess::NotRunning; }, 10 * kSilenceBoundMs));
    const double appProcessor = processorSeconds(app);
    std::printf("  through pyatspi, per row: wall time, of it the asking process's processor time:\n");
    for (const QByteArray& line : counter.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4 && fields[2].toInt() > 0)
            std::printf("    %-24s %8.1f us, processor %6.1f us (%d rows, %.3f s)\n", fields[0].constData(),
                        fields[1].toDouble() * 1e6 / fields[2].toInt(),
                        fields[3].toDouble() * 1e6 / fields[2].toInt(), fields[2].toInt(),
                        fields[1].toDouble());
        else if (!line.isEmpty())
            std::printf("    %s\n", line.constData());
    }
    std::printf("  the app's processor time over all of it: %.3f s\n", appProcessor - appBefore);

    // The same questions over plain D-Bus: the bus and the app's answer, without Python or libatspi.
    PlainAsker asker;
    const std::optional<Element> list = asker.list(QStringLiteral("Sessions"));
    ASSERT_TRUE(list) << "no Sessions list on the bus";
    const int rows = asker.childCount(*list);
    std::vector<double> bus, counts, children, roles, appShare;
    for (int round = 0; round < rounds(); ++round) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < rows; ++i)
            asker.askTheBus();
        bus.push_back(clock.nsecsElapsed() / 1e3 / rows);
        const double processor = processorSeconds(app);
        clock.restart();
        for (int i = 0; i < rows; ++i)
            asker.childCount(*list);
        counts.push_back(clock.nsecsElapsed() / 1e3 / rows);
        std::vector<Element> items;
        clock.restart();
        for (int i = 0; i < rows; ++i)
            if (const std::optional<Element> item = asker.childAt(*list, i))
                items.push_back(*item);
        children.push_back(clock.nsecsElapsed() / 1e3 / rows);
        clock.restart();
        for (const Element& item : items)
            asker.role(item);
        roles.push_back(clock.nsecsElapsed() / 1e3 / rows);
        appShare.push_back((processorSeconds(app) - processor) * 1e6 / rows);
    }
    std::printf("  over plain D-Bus, per row (%d rows), medians over %d: ChildCount %.1f us, GetChildAtIndex "
                "%.1f us, GetRole %.1f us; the bus daemon's own GetId %.1f us; the app's processor time for "
                "the three %.1f us\n",
                rows, rounds(), median(counts), median(children), median(roles), median(bus),
                median(appShare));
    std::fflush(stdout);
}

} // namespace
} // namespace drevan
