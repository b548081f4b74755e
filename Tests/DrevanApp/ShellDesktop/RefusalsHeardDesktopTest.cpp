// A field's refusal as a blind user hears it in the tray's timer panel, the keyboard alone driving the built
// app and Debian's Orca reading it (ScreenReaderDesktop.h): said once for the key that was refused, and again
// for a later key refused in the same words.

#include "ScreenReaderDesktop.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::key;
using testing::runUntil;
using testing::xdotool;

// The tray's timer panel, over a tray host.
class RefusalsHeardTest : public testing::ScreenReaderTest {
protected:
    RefusalsHeardTest() { withTrayHost = true; }

    // The text of the field that has the focus.
    QString fieldText() {
        const auto stop = controls->lastAnnouncedStop();
        return stop ? stop->value : QStringLiteral("(no focus)");
    }

    // Presses `keys`, refused with `refusal`, and waits until Orca has said it and dealt with every event
    // the key sent; how many of its utterances from the key on hold the refusal.
    int timesHeardFor(const char* keys, const QString& refusal) {
        const std::size_t from = orca.utteranceCount();
        key(keys);
        if (!orca.waitToHear(refusal, from)) {
            ADD_FAILURE() << keys << ": Orca never said " << refusal.toStdString() << "; it said "
                          << orca.heard(from);
            return 0;
        }
        // Every event the key sent, the refusal's among them, went out before Orca said it: once Orca is
        // idle after it, all it says for the key is in.
        const QStringList said = orca.utterances(from);
        std::size_t at = from;
        for (qsizetype i = 0; i < said.size(); ++i)
            if (said[i].contains(refusal))
                at = from + std::size_t(i);
        EXPECT_TRUE(orca.waitUntilIdleAfter(at)) << "Orca never went idle; it said " << orca.heard(from);
        return timesHeard(refusal, from);
    }
};

// The project's name emptied in its editor, then Return: the refusal is said once, by the error line under
// the rows ("notification Error: …"). Orca said it twice, as the Focus page's line of the same message
// behind the panel was told too.
TEST_F(RefusalsHeardTest, AnEmptiedProjectNameIsRefusedOnce) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(openPanelAndHearIt(mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Project, optional"), mark));
    ASSERT_TRUE(move("Return", mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Projects"), mark)) << "Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    key("Down");
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Archive"), mark)) << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Return", mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Edit project name and color"), mark));
    ASSERT_TRUE(move("space", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Project, optional"));
    mark = orca.utteranceCount();
    key("ctrl+a");
    key("BackSpace");
    ASSERT_TRUE(runUntil([&] { return fieldText().isEmpty(); })) << "the name was never emptied";
    ASSERT_TRUE(orca.waitUntilSettled(mark));

    const QString refusal = QStringLiteral("Enter 1\u201348 characters without control characters.");
    EXPECT_EQ(timesHeardFor("Return", refusal), 1);
    EXPECT_EQ(timesHeardFor("Return", refusal), 1) << "a second Return refused";
}

// The duration's minutes: 0 then Return is refused and said; abc then Return is refused in the same words,
// and said again. Orca said nothing for the second.
TEST_F(RefusalsHeardTest, EachRefusedDurationIsSaid) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(openPanelAndHearIt(mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Edit focus duration, 25:00"), mark));
    ASSERT_TRUE(move("space", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Default focus minutes"));

    const QString refusal = QStringLiteral("Enter 1\u20131,440 minutes.");
    mark = orca.utteranceCount();
    xdotool({QStringLiteral("type"), QStringLiteral("0")});
    ASSERT_TRUE(runUntil([&] { return fieldText() == QStringLiteral("0"); }));
    ASSERT_TRUE(orca.waitUntilSettled(mark));
    EXPECT_EQ(timesHeardFor("Return", refusal), 1);

    mark = orca.utteranceCount();
    key("ctrl+a");
    xdotool({QStringLiteral("type"), QStringLiteral("abc")});
    ASSERT_TRUE(runUntil([&] { return fieldText() == QStringLiteral("abc"); }));
    ASSERT_TRUE(orca.waitUntilSettled(mark));
    EXPECT_EQ(timesHeard(refusal, mark), 0)
        << "typing was taken for a refusal; Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeardFor("Return", refusal), 1) << "the same refusal of a new key";
}

} // namespace
} // namespace drevan
