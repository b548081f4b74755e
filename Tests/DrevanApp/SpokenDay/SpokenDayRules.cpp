#include "SpokenDayRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace drevan::testing {

namespace {

using Kind = SpokenEntry::Kind;
using Entries = std::vector<SpokenEntry>;
using SpokenDayRules::says;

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

// Where `needle` is said in `haystack` as words of its own (not inside a longer word), both already
// comparable(), in order.
std::vector<qsizetype> wordsAt(const QString& haystack, const QString& needle) {
    std::vector<qsizetype> found;
    if (needle.isEmpty())
        return found;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
        const qsizetype end = at + needle.size();
        const bool startsWord =
            at == 0 || !isWordCharacter(haystack.at(at - 1)) || !isWordCharacter(needle.front());
        const bool endsWord =
            end == haystack.size() || !isWordCharacter(haystack.at(end)) || !isWordCharacter(needle.back());
        if (startsWord && endsWord)
            found.push_back(at);
    }
    return found;
}

// Where `phrase` is first said in `text` as words of its own, compared as comparable() makes them; -1 when
// it is not.
qsizetype phraseAt(const QString& text, const QString& phrase) {
    const std::vector<qsizetype> found = wordsAt(comparable(text), comparable(phrase));
    return found.empty() ? -1 : found.front();
}

QString quote(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Whether `text` begins with `phrase`, as words of their own.
bool beginsWith(const QString& text, const QString& phrase) {
    return phraseAt(text, phrase) == 0;
}

// Whether the entry is something the walk did, a key or another act, which what the screen reader says
// next answers.
bool isKey(const SpokenEntry& entry) {
    return entry.kind == Kind::key || entry.kind == Kind::menukey || entry.kind == Kind::act;
}

// The entries from the key at or before `at` up to the next key: what the screen reader said for that key.
// Before the first key, from the start.
std::pair<std::size_t, std::size_t> keyWindow(const Entries& entries, std::size_t at) {
    std::size_t begin = at;
    while (begin > 0 && !isKey(entries[begin]))
        --begin;
    std::size_t end = at + 1;
    while (end < entries.size() && !isKey(entries[end]))
        ++end;
    return {begin, end};
}

std::optional<std::size_t> keyBefore(const Entries& entries, std::size_t at) {
    for (std::size_t i = at + 1; i-- > 0;)
        if (isKey(entries[i]))
            return i;
    return std::nullopt;
}

// The first key after the entry at `at`, or the end.
std::size_t nextKey(const Entries& entries, std::size_t at) {
    std::size_t next = at + 1;
    while (next < entries.size() && !isKey(entries[next]))
        ++next;
    return next;
}

// A line the screen reader said, where it is in the transcript, and whether it is its word on a text's
// selection.
struct Said final {
    std::size_t at;
    QString text;
    bool selection;
};

// The lines said from `begin` up to `end`, key echo left out.
std::vector<Said> saidBetween(const Entries& entries, std::size_t begin, std::size_t end) {
    std::vector<Said> said;
    QStringList lines;
    for (std::size_t i = begin; i < end; ++i)
        if (entries[i].kind == Kind::said) {
            said.push_back({i, entries[i].text, false});
            lines << entries[i].text;
        }
    for (qsizetype i = 0; i < lines.size(); ++i)
        said[std::size_t(i)].selection = SpokenDayRules::isSelectionWord(lines, i);
    return said;
}

QStringList textsOf(const std::vector<Said>& said) {
    QStringList lines;
    for (const Said& line : said)
        lines << line.text;
    return lines;
}

// The first of the lines that tells a change: one with one of `told`, or any line where none is given
// (its text selected, "3 selected", tells a number as well as its reading does); none when no line does.
std::optional<Said> telling(const std::vector<Said>& said, const QStringList& told) {
    for (const Said& line : said) {
        if (told.isEmpty())
            return line;
        for (const QString& words : told)
            if (says(line.text, words))
                return line;
    }
    return std::nullopt;
}

// The lines said for a change: for a step, from the key that made it; for the app's own change, from when
// it happened; up to the next key after it.
std::vector<Said> saidForChange(const Entries& entries, std::size_t at) {
    std::size_t from = at;
    if (const auto key = keyBefore(entries, at); key && entries[at].kind == Kind::step)
        from = *key;
    return saidBetween(entries, from, nextKey(entries, at));
}

SpokenFinding finding(const QString& rule, const Entries& entries, std::size_t at, const QString& fault,
                      const QStringList& lines) {
    QString step = SpokenTranscript::lineOf(entries[at]).trimmed();
    if (const auto key = keyBefore(entries, at); key && entries[at].kind != Kind::change)
        step +=
            (entries[*key].kind == Kind::act ? QStringLiteral(" (after ") : QStringLiteral(" (after key ")) +
            quote(entries[*key].text) + QLatin1Char(')');
    return {rule, entries[at].text, step, fault, lines};
}

void checkChangesTold(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SpokenEntry& change = entries[i];
        if (change.kind != Kind::step && change.kind != Kind::change)
            continue;
        const std::vector<Said> said = saidForChange(entries, i);
        if (telling(said, change.told))
            continue;
        QStringList alternatives;
        for (const QString& words : change.told)
            alternatives << quote(words);
        findings.push_back(finding(SpokenDayRules::changeTold, entries, i,
                                   change.told.isEmpty()
                                       ? QStringLiteral("nothing said before the next key")
                                       : QStringLiteral("nothing before the next key says ") +
                                             alternatives.join(QStringLiteral(" or ")),
                                   textsOf(said)));
    }
}

// Which of `values` `speech` says, each heard on its own: the longest first, each taking words of the speech
// no other value took, so that a value said only inside a longer one ("Novice" in "Highest reached Novice")
// is not heard, and a value held twice must be said twice.
std::vector<bool> heardEach(const QString& speech, const QStringList& values) {
    const QString haystack = comparable(speech);
    std::vector<std::size_t> order(std::size_t(values.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return comparable(values[qsizetype(a)]).size() > comparable(values[qsizetype(b)]).size();
    });
    std::vector<bool> taken(std::size_t(haystack.size()), false);
    std::vector<bool> heard(order.size(), false);
    for (const std::size_t value : order) {
        const QString needle = comparable(values[qsizetype(value)]);
        for (const qsizetype at : wordsAt(haystack, needle)) {
            const auto from = taken.begin() + at;
            if (std::any_of(from, from + needle.size(), [](bool each) { return each; }))
                continue;
            std::fill(from, from + needle.size(), true);
            heard[value] = true;
            break;
        }
    }
    return heard;
}

void checkDialogValues(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != Kind::dialog)
            continue;
        const auto [begin, end] = keyWindow(entries, i);
        const QStringList lines = textsOf(saidBetween(entries, begin, end));
        const QStringList& values = entries[i].values;
        const std::vector<bool> heard = heardEach(lines.join(QLatin1Char(' ')), values);
        QStringList unsaid;
        for (qsizetype value = 0; value < values.size(); ++value)
            if (!heard[std::size_t(value)])
                unsaid << quote(values[value]);
        if (!unsaid.isEmpty())
            findings.push_back(finding(SpokenDayRules::dialogValues, entries, i,
                                       QStringLiteral("opened without saying ") +
                                           unsaid.join(QStringLiteral(", ")) +
                                           QStringLiteral(" (said %1 of its %2 values)")
                                               .arg(values.size() - unsaid.size())
                                               .arg(values.size()),
                                       lines));
    }
}

// What a line says as a notice, compared as the rules compare texts ("notification Thesis added." is
// "thesis added"); empty where it is no notice.
QString noticeOf(const QString& line) {
    static const QString word = QStringLiteral("notification ");
    QString notice = comparable(line);
    if (!notice.startsWith(word))
        return {};
    notice = notice.mid(word.size()).trimmed();
    while (notice.endsWith(QLatin1Char('.')))
        notice.chop(1);
    return notice;
}

// What holds a stop, as the screen reader may say it before the stop: the elements above it and the
// dialogs its key opened.
QStringList holdersOf(const Entries& entries, std::size_t stop, std::size_t begin, std::size_t end) {
    QStringList holders = entries[stop].within;
    for (std::size_t i = begin; i < end; ++i)
        if (entries[i].kind == Kind::dialog)
            holders << entries[i].text;
    holders.removeAll(QString());
    return holders;
}

void checkStopReadings(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SpokenEntry& stop = entries[i];
        if (stop.kind != Kind::stop)
            continue;
        const auto [begin, end] = keyWindow(entries, i);
        const std::vector<Said> said = saidBetween(entries, begin, end);
        const QStringList lines = textsOf(said);
        const QString reading = lines.join(QLatin1Char(' '));
        QStringList faults;
        if (stop.text.trimmed().isEmpty()) {
            faults << QStringLiteral("it has no name");
        } else if (!says(reading, stop.text)) {
            faults << QStringLiteral("its name ") + quote(stop.text) + QStringLiteral(" is not said");
        } else {
            // Its name first: before the line that begins with it, only what holds the stop (a line that
            // begins with the name of one, and the one line the screen reader says of it after that: a
            // description, a list's size), words on a text's selection, and a notice, which tells what the
            // key did before where the keyboard went ("Outline chapter done.", then "Stop").
            const QStringList holders = holdersOf(entries, i, begin, end);
            std::optional<QString> before;
            bool named = false;
            bool ofHolder = false;
            for (const Said& line : said) {
                if (line.selection || !noticeOf(line.text).isEmpty())
                    continue;
                // Its name, or what holds it and its name in one line ("Your rank Newcomer label.").
                if (beginsWith(line.text, stop.text) ||
                    std::any_of(holders.begin(), holders.end(), [&](const QString& name) {
                        return beginsWith(line.text, name + QLatin1Char(' ') + stop.text);
                    })) {
                    named = true;
                    break;
                }
                const bool holder = std::any_of(holders.begin(), holders.end(), [&](const QString& name) {
                    return beginsWith(line.text, name);
                });
                if (!holder && !ofHolder && !before)
                    before = line.text;
                ofHolder = holder;
            }
            if (before || !named)
                faults << QStringLiteral("its name ") + quote(stop.text) +
                              QStringLiteral(" is not the first thing said, but ") +
                              quote(before.value_or(lines.value(0)));
        }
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

void checkSaidOnce(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t begin = 0; begin < entries.size();) {
        const std::size_t end = nextKey(entries, begin);
        const std::vector<Said> said = saidBetween(entries, begin, end);
        for (std::size_t first = 0; first < said.size(); ++first) {
            if (said[first].selection)
                continue;
            const QString line = comparable(said[first].text);
            const auto isEarlier = [&](const Said& other) {
                return !other.selection && comparable(other.text) == line;
            };
            // Counted from its first saying only.
            if (std::any_of(said.begin(), said.begin() + std::ptrdiff_t(first), isEarlier))
                continue;
            std::optional<std::size_t> again;
            int times = 1;
            for (std::size_t later = first + 1; later < said.size(); ++later)
                if (isEarlier(said[later])) {
                    ++times;
                    again = again.value_or(said[later].at);
                }
            if (again)
                findings.push_back(finding(SpokenDayRules::saidOnce, entries, *again,
                                           QStringLiteral("said %1 times before the next key").arg(times),
                                           textsOf(said)));
        }
        begin = end;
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
                                       textsOf(saidBetween(entries, begin, end))));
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
        const QStringList lines = textsOf(saidBetween(entries, begin, end));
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

void checkMenuKeys(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != Kind::menukey)
            continue;
        const std::size_t end = nextKey(entries, i);
        const bool answered = std::any_of(
            entries.begin() + std::ptrdiff_t(i), entries.begin() + std::ptrdiff_t(end),
            [](const SpokenEntry& entry) { return entry.kind == Kind::said || entry.kind == Kind::echo; });
        if (!answered)
            findings.push_back(
                finding(SpokenDayRules::menuKeyHeard, entries, i,
                        QStringLiteral("nothing said for it before the next key, not its echo"), {}));
    }
}

void checkNoticesOnce(const Entries& entries, std::vector<SpokenFinding>& findings) {
    // The lines that tell a change the walk saw: a notice said there is said anew.
    std::vector<bool> tells(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == Kind::step || entries[i].kind == Kind::change)
            if (const auto told = telling(saidForChange(entries, i), entries[i].told))
                tells[told->at] = true;
    // Each notice said, and the key or act it was last said for.
    std::vector<std::pair<QString, std::size_t>> said;
    std::size_t window = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (isKey(entries[i]))
            window = i;
        if (entries[i].kind != Kind::said)
            continue;
        const QString notice = noticeOf(entries[i].text);
        if (notice.isEmpty())
            continue;
        const auto before =
            std::find_if(said.begin(), said.end(), [&](const auto& each) { return each.first == notice; });
        if (before == said.end()) {
            said.emplace_back(notice, window);
            continue;
        }
        // Said again for the same key is the rule "said once"'s to tell.
        if (before->second != window && !tells[i]) {
            const auto [begin, end] = keyWindow(entries, i);
            findings.push_back(finding(SpokenDayRules::noticeOnce, entries, i,
                                       QStringLiteral("said again with nothing told, first said after ") +
                                           quote(entries[before->second].text),
                                       textsOf(saidBetween(entries, begin, end))));
        }
        before->second = window;
    }
}

void checkBanners(const Entries& entries, std::vector<SpokenFinding>& findings) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != Kind::banner)
            continue;
        const auto [begin, end] = keyWindow(entries, i);
        const QStringList lines = textsOf(saidBetween(entries, begin, end));
        if (!says(lines.join(QLatin1Char(' ')), entries[i].text))
            findings.push_back(finding(SpokenDayRules::bannerSaid, entries, i,
                                       QStringLiteral("shown without its words said before the next key"),
                                       lines));
    }
}

// The median of `seconds`, sorted.
double median(const std::vector<double>& sorted) {
    const std::size_t half = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

} // namespace

bool SpokenDayRules::says(const QString& text, const QString& phrase) {
    return phraseAt(text, phrase) >= 0;
}

bool SpokenDayRules::isSelectionWord(const QStringList& lines, qsizetype index) {
    // Orca's own words as a text's selection changes; the bare "selected" is not the "selected." it reads as
    // a tab's state.
    static const QStringList words{QStringLiteral("Text unselected."),
                                   QStringLiteral("entire document selected"),
                                   QStringLiteral("Selection deleted.")};
    static const QStringList bare{QStringLiteral("selected"), QStringLiteral("unselected")};
    if (index < 0 || index >= lines.size())
        return false;
    const QString line = lines[index].trimmed();
    return words.contains(line) || bare.contains(line) ||
           (index + 1 < lines.size() && bare.contains(lines[index + 1].trimmed()));
}

std::vector<SpokenFinding> checkSpokenDay(const SpokenTranscript& transcript) {
    std::vector<SpokenFinding> found;
    const Entries& entries = transcript.entries();
    checkChangesTold(entries, found);
    checkDialogValues(entries, found);
    checkStopReadings(entries, found);
    checkSaidOnce(entries, found);
    checkTabLists(entries, found);
    checkMenus(entries, found);
    checkMenuKeys(entries, found);
    checkNoticesOnce(entries, found);
    checkBanners(entries, found);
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

std::vector<SpokenLatencies> spokenLatencies(const SpokenTranscript& transcript) {
    const Entries& entries = transcript.entries();
    SpokenLatencies stops{QStringLiteral("stop read"), {}};
    SpokenLatencies changes{QStringLiteral("change told"), {}};
    SpokenLatencies dialogs{QStringLiteral("dialog"), {}};
    SpokenLatencies menus{QStringLiteral("menu"), {}};
    SpokenLatencies banners{QStringLiteral("banner"), {}};
    SpokenLatencies menuKeys{QStringLiteral("key in a menu"), {}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SpokenEntry& entry = entries[i];
        if (entry.kind == Kind::menukey) {
            const std::vector<Said> said = saidBetween(entries, i, nextKey(entries, i));
            if (!said.empty())
                menuKeys.seconds.push_back(entries[said.front().at].time - entry.time);
            continue;
        }
        const auto key = keyBefore(entries, i);
        if (entry.kind == Kind::step || entry.kind == Kind::change) {
            const double from = key && entry.kind == Kind::step ? entries[*key].time : entry.time;
            if (const auto told = telling(saidForChange(entries, i), entry.told))
                changes.seconds.push_back(entries[told->at].time - from);
            continue;
        }
        if (!key)
            continue;
        const std::vector<Said> said = saidBetween(entries, *key, nextKey(entries, i));
        // When the first of `phrases` is said, from the key; none when none is.
        const auto firstSaying = [&](const QStringList& phrases) -> std::optional<double> {
            for (const Said& line : said)
                for (const QString& phrase : phrases)
                    if (says(line.text, phrase))
                        return entries[line.at].time - entries[*key].time;
            return std::nullopt;
        };
        if (entry.kind == Kind::stop) {
            if (const auto seconds = firstSaying({entry.text}))
                stops.seconds.push_back(*seconds);
        } else if (entry.kind == Kind::banner) {
            if (const auto seconds = firstSaying({entry.text}))
                banners.seconds.push_back(*seconds);
        } else if (entry.kind == Kind::menu) {
            if (const auto seconds = firstSaying(entry.values))
                menus.seconds.push_back(*seconds);
        } else if (entry.kind == Kind::dialog) {
            // Once the last of its values is said, or its title where it shows none.
            std::optional<double> whole = entry.values.isEmpty() ? firstSaying({entry.text}) : 0.0;
            for (const QString& value : entry.values) {
                const auto seconds = firstSaying({value});
                whole = seconds && whole ? std::optional(std::max(*whole, *seconds)) : std::nullopt;
            }
            if (whole)
                dialogs.seconds.push_back(*whole);
        }
    }
    return {stops, changes, dialogs, menus, banners, menuKeys};
}

QString describe(const std::vector<SpokenLatencies>& latencies) {
    QStringList lines;
    for (const SpokenLatencies& kind : latencies) {
        if (kind.seconds.empty()) {
            lines << kind.kind + QStringLiteral(": none");
            continue;
        }
        std::vector<double> sorted = kind.seconds;
        std::sort(sorted.begin(), sorted.end());
        lines << QStringLiteral("%1: %2, median %3 s, longest %4 s")
                     .arg(kind.kind)
                     .arg(sorted.size())
                     .arg(median(sorted), 0, 'f', 3)
                     .arg(sorted.back(), 0, 'f', 3);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace drevan::testing
