#pragma once

#include "SpokenTranscript.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace drevan::testing {

// What a blind user must hear while using the app by keyboard, checked on a walk's transcript. What the
// screen reader said for a key is what it said from that key up to the next one: the walk presses the next
// key only once what it expects for this one has been said, so a loaded machine slows the day without moving
// any speech across keys. The rules judge what is said and in what order, never how soon.
namespace SpokenDayRules {

// A change of state is told before the next key: something said after its key, or, made by the app, after
// it happened, and before the next key, names it in one of the words the walk gives for it, or, where it
// gives none, anything at all is said.
inline const QString changeTold = QStringLiteral("change told");
// A dialog, as it opens, says every value it shows, before the next key: each heard on its own, so that a
// value said inside another ("Novice" in "Highest reached: Novice") stands for that one alone, and a value
// the dialog shows twice is said twice.
inline const QString dialogValues = QStringLiteral("dialog values said");
// A stop the keyboard lands on is read with its name first, once, and its value where it holds one: before
// its name Orca says at most what holds it, as it says the parts the focus enters ("Sessions. List with 4
// items."), and its word on a text's selection.
inline const QString stopReading = QStringLiteral("stop read whole");
// What is said for a key is said once: no line again before the next key.
inline const QString saidOnce = QStringLiteral("said once");
// A tab list is one stop: Tab from a tab never lands on another tab of the same list.
inline const QString oneStopTabList = QStringLiteral("tab list one stop");
// A menu or chooser opens on its checked item: the first of its items said is the checked one.
inline const QString menuOnChoice = QStringLiteral("menu opens on its choice");
// A key inside an open menu or chooser is answered before the next key: something is said for it, its echo
// at least. A chooser whose row was made anew under the screen reader left it saying nothing at all.
inline const QString menuKeyHeard = QStringLiteral("key in a menu heard");
// A notice (what the screen reader says as "notification …") is said when it is told and not again: said
// after a later key or act where no change the walk saw is told by it (a panel opened again, a page shown
// again), it is said twice.
inline const QString noticeOnce = QStringLiteral("notice said once");
// A banner the app shows by itself (a discovery) is said in its own words before the next key.
inline const QString bannerSaid = QStringLiteral("banner said");

// Whether `text` says `phrase` as words of its own, as the rules compare them: case folded, runs of white
// space as one space, typographic apostrophes as plain ones, a colon that ends a label left out.
bool says(const QString& text, const QString& phrase);

// Whether the `index`th of `lines`, in the order the screen reader said them, is its word on a text's
// selection rather than a reading or a telling: "Text unselected.", "entire document selected",
// "Selection deleted.", or a text and the bare "selected" or "unselected" said after it ("3", "selected"),
// which it says as a field's selection changes, whatever changed it.
bool isSelectionWord(const QStringList& lines, qsizetype index);

} // namespace SpokenDayRules

// A place where a transcript breaks a rule.
struct SpokenFinding final {
    QString rule;
    QString subject;   // what is at fault: the change, stop, dialog or menu as the transcript names it
    QString step;      // the transcript's line at fault and the key before it
    QString fault;     // what is missing or wrong there
    QStringList lines; // what the screen reader said there, in order
    int times = 1;     // how many times the same fault was met, this the first

    friend bool operator==(const SpokenFinding&, const SpokenFinding&) = default;
};

// Every place the transcript breaks a rule, rule by rule in the transcript's order; a fault met again is
// counted on the first place it was met.
std::vector<SpokenFinding> checkSpokenDay(const SpokenTranscript& transcript);

// A finding as a failure message names it: the rule, the step, the fault and the lines.
QString describe(const SpokenFinding& finding);

// How long the screen reader took over one kind of step of a walk, in seconds, each from its key (or, made
// by the app, from when it happened) to what it waited for: a stop's name said, a change told, a dialog's
// values all said, a menu's first item said. Figures to read, not rules: the walk waits for each, however
// long it takes.
struct SpokenLatencies final {
    QString kind;
    std::vector<double> seconds;
};

// The latencies of a transcript, one kind after the other: "stop read", "change told", "dialog", "menu",
// "banner" (from the key or act before it to its words said) and "key in a menu" (to the first line said
// for it, its echo left out); what was never said is left out (a rule names it).
std::vector<SpokenLatencies> spokenLatencies(const SpokenTranscript& transcript);

// Latencies as a figure: per kind, how many, the median and the longest, in seconds.
QString describe(const std::vector<SpokenLatencies>& latencies);

} // namespace drevan::testing
