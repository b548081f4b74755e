// The main window's accessible tree as a screen reader walks it, over a heavy user's store (HeavyHistory.h),
// with Debian's Orca listening: the Sessions page on "All time" with "Load more" pressed 30 times (3,100
// rows), then Insights chosen with the mouse, then Insights' date filter set to "All time" with the mouse.
// After each mouse choice: the seconds from the next key (Tab) to Orca's first words for it. On Insights,
// after each choice: whole walks of the window from the application's root as Orca makes one looking for
// the focus (ChildCount, GetChildAtIndex and GetState for every element met), their time and the number of
// elements. Figures only; nothing here passes or fails on them. Run it on a quiet machine:
//   TARNWICK_ROUNDS=N build/Benchmarks/AccessibleTreeBenchmark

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

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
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

// TARNWICK_ROUNDS walks after each choice, three by default.
int rounds() {
    return benchmarks::roundsAsked(3);
}

// Long enough for the silence this measures before the tree held only what shows (two minutes and more).
constexpr int kSilenceBoundMs = 240000;

using Element = std::pair<QString, QString>; // bus name, object path

// A walker of the accessibility bus of its own, asking what a screen reader asks, one call at a time.
class TreeWalker final {
public:
    TreeWalker()
        : bus_(QDBusConnection::connectToBus(OrcaScreenReader::busAddress(), QStringLiteral("tree-walker"))) {
    }
    ~TreeWalker() { QDBusConnection::disconnectFromBus(QStringLiteral("tree-walker")); }

    // The app's main window, "tarnwick", among the children of the applications the registry holds.
    std::optional<Element> mainWindow() {
        for (const Element& app : children({QStringLiteral("org.a11y.atspi.Registry"), kRoot}))
            for (const Element& window : children(app))
                if (name(window) == QStringLiteral("tarnwick"))
                    return window;
        return std::nullopt;
    }

    // Walks every element below `top`, and `top`; how many there were.
    int walk(const Element& top) {
        int met = 0;
        std::vector<Element> queue{top};
        while (!queue.empty()) {
            const Element element = queue.back();
            queue.pop_back();
            ++met;
            call(element, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
            const int count = childCount(element);
            for (int i = 0; i < count; ++i)
                if (const std::optional<Element> child = childAt(element, i))
                    queue.push_back(*child);
        }
        return met;
    }

private:
    static inline const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");

    QDBusMessage call(const Element& element, const QString& interface, const QString& member,
                      const QVariantList& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(element.first, element.second, interface, member);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, kSilenceBoundMs);
    }
    QVariant property(const Element& element, const char* name) {
        const QDBusMessage reply =
            call(element, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), QString::fromLatin1(name)});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    }
    QString name(const Element& element) { return property(element, "Name").toString(); }
    int childCount(const Element& element) { return property(element, "ChildCount").toInt(); }
    std::optional<Element> childAt(const Element& element, int index) {
        const QDBusMessage reply = call(element, QStringLiteral("org.a11y.atspi.Accessible"),
                                        QStringLiteral("GetChildAtIndex"), {index});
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
    std::vector<Element> children(const Element& element) {
        std::vector<Element> found;
        for (int i = 0, count = childCount(element); i < count; ++i)
            if (const std::optional<Element> child = childAt(element, i))
                found.push_back(*child);
        return found;
    }

    QDBusConnection bus_;
};

class AccessibleTreeBenchmark : public ScreenReaderTest {
protected:
    AccessibleTreeBenchmark() {
        seed = [](SQLiteStore& store) { benchmarks::storeHeavyHistory(store, systemNow()); };
    }

    // Presses Tab and returns the seconds from it to Orca's first words that are no echo of the key; negative
    // where none came within the bound.
    double secondsToWordsAfterTab() {
        const std::size_t mark = orca.utteranceCount();
        const double pressed = systemNow();
        key("Tab");
        std::optional<double> spoken;
        runUntil(
            [&] {
                const QStringList said = orca.utterances(mark);
                for (qsizetype i = 0; i < said.size(); ++i)
                    if (!OrcaScreenReader::isKeyEcho(said[i])) {
                        spoken = orca.utteranceTime(mark + std::size_t(i)) - pressed;
                        return true;
                    }
                return false;
            },
            kSilenceBoundMs);
        std::printf("  Orca after the Tab: \"%s\"\n", qPrintable(orca.speech(mark).left(160)));
        return spoken.value_or(-1);
    }

    void reportWalks(const char* after) {
        TreeWalker walker;
        const std::optional<Element> window = walker.mainWindow();
        ASSERT_TRUE(window) << "no main window on the bus";
        std::vector<double> seconds;
        int met = 0;
        for (int round = 0; round < rounds(); ++round) {
            QElapsedTimer clock;
            clock.start();
            met = walker.walk(*window);
            seconds.push_back(clock.nsecsElapsed() / 1e9);
        }
        std::printf("  walks of the window after %s: %d elements, median %.3f s over %d (", after, met,
                    median(seconds), rounds());
        for (const double s : seconds)
            std::printf(" %.3f", s);
        std::printf(" )\n");
        std::fflush(stdout);
    }
};

TEST_F(AccessibleTreeBenchmark, WalksAndSilenceAfterMouseChoices) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    // Sessions on "All time" with "Load more" pressed 30 times: 3,100 rows.
    ASSERT_TRUE(listWholeHistory(30, mark));
    std::printf("\n50,000 sessions; Sessions on \"All time\" with 30 \"Load more\"\n");

    ASSERT_TRUE(clickOn(QStringLiteral("Insights")));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Overview")); }, testing::kHangMs));
    std::printf("Insights clicked in the sidebar:\n");
    std::printf("  seconds from the Tab to Orca's words: %.3f\n", secondsToWordsAfterTab());
    ASSERT_NO_FATAL_FAILURE(reportWalks("Insights clicked"));

    ASSERT_TRUE(orca.waitUntilSettled(orca.utteranceCount()));
    ASSERT_TRUE(clickOn(QStringLiteral("Date")));
    ASSERT_TRUE(clickOn(QStringLiteral("All time")));
    ASSERT_TRUE(runUntil([&] { return !controls->find(QStringLiteral("This month")).has_value(); }));
    std::printf("Insights' \"All time\" clicked in its date menu:\n");
    std::printf("  seconds from the Tab to Orca's words: %.3f\n", secondsToWordsAfterTab());
    ASSERT_NO_FATAL_FAILURE(reportWalks("Insights on All time"));
}

} // namespace
} // namespace drevan
