// A spoken day's transcript as text: what a walk records is written one entry a line, in time order, and read
// back as it was.

#include "SpokenTranscript.h"

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

using Kind = SpokenEntry::Kind;

// Only time, kind and text are set; the fields of other kinds stay empty.
SpokenEntry entry(double time, Kind kind, const QString& text) {
    SpokenEntry made;
    made.time = time;
    made.kind = kind;
    made.text = text;
    return made;
}

// Every kind of entry, with quotes, commas and the words the format itself uses inside its texts.
SpokenTranscript everyKind() {
    SpokenTranscript transcript;
    transcript.add(entry(0.5, Kind::note, QStringLiteral("The first-run window opens")));
    transcript.add(entry(0.75, Kind::act, QStringLiteral("The keyboard goes to the first-run window")));
    transcript.add(entry(1, Kind::key, QStringLiteral("shift+Tab")));
    transcript.add(entry(1.01, Kind::echo, QStringLiteral("left shift")));
    transcript.add(entry(1.1, Kind::menukey, QStringLiteral("T")));
    transcript.add(entry(1.2, Kind::said, QStringLiteral("Start / Stop text. Super+Alt+F.")));
    SpokenEntry stop = entry(1.25, Kind::stop, QStringLiteral("Say \"hi\", or not"));
    stop.role = QStringLiteral("spin button");
    stop.value = QStringLiteral("25");
    // Words the format uses, quoted inside a stop's list, stay text and are not read as keywords.
    stop.list = QStringLiteral("in | told by");
    stop.within = {QStringLiteral("Say \"hi\", or not"), QStringLiteral("tarnwick")};
    transcript.add(stop);
    SpokenEntry step = entry(2, Kind::step, QStringLiteral("Start focus: a run starts"));
    // A told text with quotes in it goes out escaped and comes back whole.
    step.told = {QStringLiteral("Focusing"), QStringLiteral("focus \"started\"")};
    transcript.add(step);
    transcript.add(entry(3, Kind::change, QStringLiteral("The app opens its main window")));
    SpokenEntry dialog = entry(4, Kind::dialog, QStringLiteral("Session details"));
    // A comma inside a quoted value is part of the text; only commas between texts separate them.
    dialog.values = {QStringLiteral("12/16/2026, 1:38 AM"), QStringLiteral("Outline chapter")};
    transcript.add(dialog);
    SpokenEntry menu = entry(5, Kind::menu, QStringLiteral("Goal for session at 1:38 AM"));
    menu.checked = QStringLiteral("No goal");
    menu.values = {QStringLiteral("No goal"), QStringLiteral("Read paper, then write")};
    transcript.add(menu);
    // A character beyond Latin-1 in a payload reads back unchanged.
    transcript.add(entry(6, Kind::banner, QStringLiteral("First move \u00b7 discovered")));
    return transcript;
}

TEST(SpokenTranscriptTest, ReadsBackWhatItWrote) {
    const SpokenTranscript written = everyKind();
    QString error;
    const SpokenTranscript read =
        SpokenTranscript::fromText(QStringLiteral("# a day\n\n") + written.toText(), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(read.entries(), written.entries()) << written.toText().toStdString();
}

TEST(SpokenTranscriptTest, WritesOneEntryALineInTimeOrder) {
    SpokenTranscript transcript;
    // The newline becomes a space, and the key at 2 goes before this earlier-added 2.5 entry.
    transcript.add(entry(2.5, Kind::said, QStringLiteral("Focusing.\nStop push button.")));
    transcript.add(entry(2, Kind::key, QStringLiteral("space")));
    transcript.add(entry(2.5, Kind::note, QStringLiteral("added after the line of the same time")));
    EXPECT_EQ(transcript.toText().toStdString(),
              "    2.000  key     space\n"
              "    2.500  said    Focusing. Stop push button.\n"
              "    2.500  note    added after the line of the same time\n");
}

TEST(SpokenTranscriptTest, NamesALineItCannotRead) {
    // One bad line each: an unknown kind, a stop with no quoted name, `within` with no text,
    // `value` with two, an unclosed quote, a word dialogs do not take, and a line with no time or
    // kind.
    for (const char* line : {"1.0 shout Hello", "1.0 stop push button", "1.0 stop push button \"A\" within",
                             "1.0 stop push button \"A\" value \"1\", \"2\"", "1.0 menu \"Goal\" checked \"A",
                             "1.0 dialog \"Details\" lists \"A\"", "nonsense"}) {
        QString error;
        const SpokenTranscript read =
            SpokenTranscript::fromText(QStringLiteral("0.5 key Tab\n") + QString::fromUtf8(line), &error);
        EXPECT_TRUE(read.entries().empty()) << line;
        EXPECT_EQ(error.toStdString(), line);
    }
}

} // namespace
} // namespace drevan::testing
