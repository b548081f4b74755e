#pragma once

#include "SpokenTranscript.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace drevan::testing {

// What a blind user must hear while using the app by keyboard, checked on a walk's transcript. What the
// screen reader said for a key is what it said from that key up to the next one; a change of state must be
// told within a bound of when it happened, whatever the keys.
namespace SpokenDayRules {

// A change of state (a step of the walk or one the app made by itself) is told within 2 s: something said
// from its key (or, made by the app, from when it happened) up to 2 s after it, and before the next key,
// names it in one of the words the walk gives for it, or, where it gives none, anything at all is said.
inline const QString changeTold = QStringLiteral("change told");
inline constexpr double toldWithinSeconds = 2.0;
// A dialog, as it opens, says the values it shows, before the next key.
inline const QString dialogValues = QStringLiteral("dialog values said");
// A stop the keyboard lands on is read with its name, said once, and its value where it holds one.
inline const QString stopReading = QStringLiteral("stop read whole");
// A tab list is one stop: Tab from a tab never lands on another tab of the same list.
inline const QString oneStopTabList = QStringLiteral("tab list one stop");
// A menu or chooser opens on its checked item: the first of its items said is the checked one.
inline const QString menuOnChoice = QStringLiteral("menu opens on its choice");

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

} // namespace drevan::testing
