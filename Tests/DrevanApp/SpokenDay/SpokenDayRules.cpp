#include "SpokenDayRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace drevan::testing {

namespace {

using Kind = SpokenEntry::Kind;
using Entries = std::vector<SpokenEntry>;

// A text as it is compared: case folded, runs of white space as one space, typographic apostrophes as
// plain ones (the app shows "it’s" where a screen reader may say "it's"), and a colon that ends a label
// left out, as Orca leaves it out of a dialog's reading ("Highest reached: Newcomer" is said "Highest
// reached Newcomer"); a colon inside a word, as in a time, stays.
QString comparable(const QString& text) {
    static const QRegularExpression labelColon(QStringLiteral(":(?=\\s|$)"));
    QString folded = text.toCaseFolded();
    folded.remove(labelColon);
    folded = folded.simplified();
    folded.replace(QChar(0x2019), QLatin1Char('\''));
    return folded;
}

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber();
}

// Where `phrase` is first said in `text` as words of its own (not inside a longer word), compared as
// comparable() makes them; -1 when it is not.
qsizetype phraseAt(const QString& text, const QString& phrase) {
    const QString haystack = comparable(text);
    const QString needle = comparable(phrase);
    if (needle.isEmpty())
        return -1;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
        const qsizetype end = at + needle.size();
        const bool startsWord =
            at == 0 || !isWordCharacter(haystack.at(at - 1)) || !isWordCharacter(needle.front());
        const bool endsWord =
            end == haystack.size() || !isWordCharacter(haystack.at(end)) || !isWordCharacter(needle.back());
        if (startsWord && endsWord)
            return at;
    }
    return -1;
}

bool says(const QString& text, const QString& phrase) {
    return phraseAt(text, phrase) >= 0;
}

QString quote(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The entries from the key at or before `at` up to the next key: what the screen reader said for that key.
std::pair<std::size_t, std::size_t> keyWindow(const Entries& entries, std::size_t at) {
    std::size_t begin = at;
    while (begin > 0 && entries[begin].kind != Kind::key)
        --begin;
    std::size_t end = at + 1;
    while (end < entries.size() && entries[end].kind != Kind::key)
        ++end;
    return {begin, end};
}

std::optional<std::size_t> keyBefore(const Entries& entries, std::size_t at) {
    for (std::size_t i = at + 1; i-- > 0;)
        if (entries[i].kind == Kind::key)
            return i;
    return std::nullopt;
}

QStringList saidBetween(const Entries& entries, std::size_t begin, std::size_t end) {
    QStringList lines;
    for (std::size_t i = begin; i < end; ++i)
        if (entries[i].kind == Kind::said)
            lines << entries[i].text;
    return lines;
}

// What was said from `from` up to `to` or the first key after the entry at `after`, whichever comes first:
// what follows that key is what the key did.
QStringList saidWithin(const Entries& entries, double from, double to, std::size_t after) {
    for (std::size_t i = after + 1; i < entries.size(); ++i)
        if (entries[i].kind == Kind::key) {
            to = std::min(to, entries[i].time);
            break;
        }
    QStringList lines;
    for (const SpokenEntry& entry : entries)
        if (entry.kind == Kind::said && entry.time >= from && entry.time <= to)
            lines << entry.text;
    return lines;
}

SpokenFinding finding(const QString& rule, const Entries& entries, std::size_t at, const QString& fault,
                      const QStringList& lines) {
    QString step = SpokenTranscript::lineOf(entries[at]).trimmed();
    if (const auto key = keyBefore(entries, at); key && entries[at].kind != Kind::change)
        step += QStringLiteral(" (after key ") + quote(entries[*key].text) + QLatin1Char(')');
    return {rule, entries[at].text, step, fault, lines};
}

void checkChangesTold(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SpokenEntry& change = entries[i];
        if (change.kind != Kind::step && change.kind != Kind::change)
            continue;
        double from = change.time;
        if (const auto key = keyBefore(entries, i); key && change.kind == Kind::step)
            from = entries[*key].time;
        const QStringList lines =
            saidWithin(entries, from, change.time + SpokenDayRules::toldWithinSeconds, i);
        bool told = change.told.isEmpty() && !lines.isEmpty();
        for (const QString& line : lines)
            for (const QString& words : change.told)
                told = told || says(line, words);
        if (told)
            continue;
        QStringList alternatives;
        for (const QString& words : change.told)
            alternatives << quote(words);
        findings.push_back(finding(SpokenDayRules::changeTold, entries, i,
                                   change.told.isEmpty() ? QStringLiteral("nothing said within 2 s")
                                                         : QStringLiteral("nothing within 2 s says ") +
                                                               alternatives.join(QStringLiteral(" or ")),
                                   lines));
    }
}

void checkDialogValues(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != Kind::dialog)
            continue;
        const auto [begin, end] = keyWindow(entries, i);
        const QStringList lines = saidBetween(entries, begin, end);
        const QString speech = lines.join(QLatin1Char(' '));
        QStringList unsaid;
        for (const QString& value : entries[i].values)
            if (!says(speech, value))
                unsaid << quote(value);
        if (!unsaid.isEmpty())
            findings.push_back(
                finding(SpokenDayRules::dialogValues, entries, i,
                        QStringLiteral("opened without saying ") + unsaid.join(QStringLiteral(", ")), lines));
    }
}

void checkStopReadings(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SpokenEntry& stop = entries[i];
        if (stop.kind != Kind::stop)
            continue;
        const auto [begin, end] = keyWindow(entries, i);
        const QStringList lines = saidBetween(entries, begin, end);
        const QString reading = lines.join(QLatin1Char(' '));
        QStringList faults;
        if (stop.text.trimmed().isEmpty())
            faults << QStringLiteral("it has no name");
        else if (!says(reading, stop.text))
            faults << QStringLiteral("its name ") + quote(stop.text) + QStringLiteral(" is not said");
        if (!stop.value.isEmpty() && !says(reading, stop.value))
            faults << QStringLiteral("its value ") + quote(stop.value) + QStringLiteral(" is not said");
        // A label said before a name that begins with it ("Focus Focus value") says the name twice over.
        const QStringList words = stop.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype count = 1; count <= words.size(); ++count) {
            const QString twice = words.mid(0, count).join(QLatin1Char(' ')) + QLatin1Char(' ') + stop.text;
            if (says(reading, twice)) {
                faults << QStringLiteral("its name is said twice over: ") + quote(twice);
                break;
            }
        }
        if (!faults.isEmpty())
            findings.push_back(
                finding(SpokenDayRules::stopReading, entries, i, faults.join(QStringLiteral("; ")), lines));
    }
}

bool isTab(const SpokenEntry& key) {
    return key.kind == Kind::key &&
           key.text.split(QLatin1Char('+')).constLast().compare(QLatin1String("Tab"), Qt::CaseInsensitive) ==
               0;
}

void checkTabLists(const Entries& entries, std::vector<SpokenFinding>& findings) {
    const SpokenEntry* left = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SpokenEntry& stop = entries[i];
        if (stop.kind != Kind::stop)
            continue;
        const auto key = keyBefore(entries, i);
        const bool sameList = left && !stop.list.isEmpty() && stop.list == left->list &&
                              stop.role == QLatin1String("page tab") && left->role == stop.role;
        if (key && isTab(entries[*key]) && sameList && left->text != stop.text) {
            const auto [begin, end] = keyWindow(entries, i);
            findings.push_back(finding(SpokenDayRules::oneStopTabList, entries, i,
                                       QStringLiteral("Tab went from the tab ") + quote(left->text) +
                                           QStringLiteral(" to the tab ") + quote(stop.text) +
                                           QStringLiteral(" of the same list"),
                                       saidBetween(entries, begin, end)));
        }
        left = &stop;
    }
}

void checkMenus(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SpokenEntry& menu = entries[i];
        if (menu.kind != Kind::menu)
            continue;
        const auto [begin, end] = keyWindow(entries, i);
        const QStringList lines = saidBetween(entries, begin, end);
        std::optional<QString> first;
        for (const QString& line : lines) {
            qsizetype earliest = -1;
            for (const QString& item : menu.values) {
                const qsizetype at = phraseAt(line, item);
                // At the same place the longer item is the one said ("Outline chapter", not "Outline").
                if (at >= 0 &&
                    (earliest < 0 || at < earliest || (at == earliest && item.size() > first->size()))) {
                    earliest = at;
                    first = item;
                }
            }
            if (first)
                break;
        }
        if (!first)
            findings.push_back(finding(SpokenDayRules::menuOnChoice, entries, i,
                                       QStringLiteral("opened without saying any of its items"), lines));
        else if (comparable(*first) != comparable(menu.checked))
            findings.push_back(finding(SpokenDayRules::menuOnChoice, entries, i,
                                       QStringLiteral("opened on ") + quote(*first) +
                                           QStringLiteral(", not on the checked ") + quote(menu.checked),
                                       lines));
    }
}

} // namespace

std::vector<SpokenFinding> checkSpokenDay(const SpokenTranscript& transcript) {
    std::vector<SpokenFinding> found;
    const Entries& entries = transcript.entries();
    checkChangesTold(entries, found);
    checkDialogValues(entries, found);
    checkStopReadings(entries, found);
    checkTabLists(entries, found);
    checkMenus(entries, found);
    // The same fault of the same thing met again (a stop read the same way on another round) is counted on
    // its first.
    std::vector<SpokenFinding> findings;
    for (SpokenFinding& finding : found) {
        const auto same = std::find_if(findings.begin(), findings.end(), [&](const SpokenFinding& first) {
            return first.rule == finding.rule && first.subject == finding.subject &&
                   first.fault == finding.fault;
        });
        if (same == findings.end())
            findings.push_back(std::move(finding));
        else
            ++same->times;
    }
    return findings;
}

QString describe(const SpokenFinding& finding) {
    QStringList quoted;
    for (const QString& line : finding.lines)
        quoted << quote(line);
    return QLatin1Char('[') + finding.rule + QStringLiteral("] ") + finding.step + QStringLiteral(": ") +
           finding.fault +
           (finding.times > 1 ? QStringLiteral(" (%1 times, the first here)").arg(finding.times)
                              : QString()) +
           QStringLiteral(". Orca said ") +
           (quoted.isEmpty() ? QStringLiteral("nothing") : quoted.join(QLatin1Char(' '))) + QLatin1Char('.');
}

} // namespace drevan::testing
