/*
 * Keeps a walk's entries sorted by time and turns them into text and back, one line per entry.
 * `add` flattens every text to one line and inserts by time; `lineOf` writes time, kind name and
 * the payload `payloadOf` builds. `fromText` matches each line's time and kind and hands the rest
 * to `readPayload`, which splits it with `tokens` into bare words and quoted texts and reads, for
 * each kind, the layout `payloadOf` writes. The names in `kKinds` serve both directions.
 */
#include "SpokenTranscript.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace drevan::testing {

namespace {

using Kind = SpokenEntry::Kind;

// kindName and fromText both search this table, so a kind missing here can be neither written nor
// read.
constexpr std::array kKinds{
    std::pair{Kind::key, "key"},       std::pair{Kind::menukey, "menukey"}, std::pair{Kind::act, "act"},
    std::pair{Kind::said, "said"},     std::pair{Kind::echo, "echo"},       std::pair{Kind::step, "step"},
    std::pair{Kind::change, "change"}, std::pair{Kind::stop, "stop"},       std::pair{Kind::dialog, "dialog"},
    std::pair{Kind::menu, "menu"},     std::pair{Kind::banner, "banner"},   std::pair{Kind::note, "note"}};

const QString kToldBy = QStringLiteral(" | told by ");

// One line a text, whatever the screen reader or the app put in it.
QString oneLine(const QString& text) {
    QString line = text;
    // A newline left in would split the entry into lines that fromText reads as separate entries.
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line.trimmed();
}

QString quoted(const QString& text) {
    QString escaped = text;
    // Backslashes are doubled first, so the backslash put before each quote is not doubled again:
    // say "hi" becomes "say \"hi\"".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString quotedList(const QStringList& texts, const QString& separator) {
    QStringList quotedTexts;
    for (const QString& text : texts)
        quotedTexts << quoted(text);
    return quotedTexts.join(separator);
}

// A payload read as its words and quoted texts, in order.
struct Token final {
    QString text;
    bool quoted = false;
};

std::optional<std::vector<Token>> tokens(const QString& payload) {
    std::vector<Token> read;
    qsizetype at = 0;
    while (at < payload.size()) {
        const QChar c = payload.at(at);
        if (c.isSpace() || c == QLatin1Char(',')) {
            ++at;
        } else if (c == QLatin1Char('"')) {
            QString text;
            ++at;
            bool closed = false;
            while (at < payload.size()) {
                const QChar inside = payload.at(at++);
                if (inside == QLatin1Char('\\') && at < payload.size()) {
                    text += payload.at(at++);
                } else if (inside == QLatin1Char('"')) {
                    closed = true;
                    break;
                } else {
                    text += inside;
                }
            }
            // A quote never closed, as in checked "A, fails the whole payload.
            if (!closed)
                return std::nullopt;
            read.push_back({text, true});
        } else {
            const qsizetype start = at;
            while (at < payload.size() && !payload.at(at).isSpace() && payload.at(at) != QLatin1Char('"'))
                ++at;
            read.push_back({payload.mid(start, at - start), false});
        }
    }
    return read;
}

// The quoted texts from `from` on, up to the next bare word other than "or"; `from` is left past them.
QStringList quotedRun(const std::vector<Token>& read, std::size_t& from) {
    QStringList texts;
    for (; from < read.size(); ++from) {
        if (read[from].quoted)
            texts << read[from].text;
        else if (read[from].text != QLatin1String("or"))
            break;
    }
    return texts;
}

bool readPayload(SpokenEntry& entry, const QString& payload) {
    switch (entry.kind) {
    case Kind::key:
    case Kind::menukey:
    case Kind::act:
    case Kind::said:
    case Kind::echo:
    case Kind::banner:
    case Kind::note:
        entry.text = payload;
        return true;
    case Kind::step:
    case Kind::change: {
        const qsizetype bar = payload.lastIndexOf(kToldBy);
        // Without the separator nothing tells the change, and `told` stays empty, as payloadOf
        // writes it.
        if (bar < 0) {
            entry.text = payload;
            return true;
        }
        entry.text = payload.left(bar);
        const auto read = tokens(payload.mid(bar + kToldBy.size()));
        std::size_t at = 0;
        if (!read)
            return false;
        entry.told = quotedRun(*read, at);
        // After the separator only quoted texts joined by `or` may follow, at least one; a bare
        // word left over fails.
        return at == read->size() && !entry.told.isEmpty();
    }
    case Kind::stop: {
        const qsizetype quote = payload.indexOf(QLatin1Char('"'));
        if (quote < 0)
            return false;
        // The role is everything before the first quote, trimmed: spin button "Focus value" gives
        // role "spin button".
        entry.role = payload.left(quote).trimmed();
        const auto read = tokens(payload.mid(quote));
        if (!read || read->empty() || !read->front().quoted)
            return false;
        entry.text = read->front().text;
        // After the name each bare word takes its quoted run: `value` and `in` exactly one text,
        // `within` one or more, so value "1", "2" fails.
        for (std::size_t at = 1; at < read->size();) {
            if (read->at(at).quoted)
                return false;
            const QString word = read->at(at++).text;
            const QStringList texts = quotedRun(*read, at);
            if (word == QLatin1String("value") && texts.size() == 1)
                entry.value = texts.front();
            else if (word == QLatin1String("in") && texts.size() == 1)
                entry.list = texts.front();
            else if (word == QLatin1String("within") && !texts.isEmpty())
                entry.within = texts;
            else
                return false;
        }
        return true;
    }
    case Kind::dialog:
    case Kind::menu: {
        const auto read = tokens(payload);
        if (!read || read->empty() || !read->front().quoted)
            return false;
        entry.text = read->front().text;
        std::size_t at = 1;
        // Dialogs take only `shows`; menus take `checked` with exactly one text, and `among`; any
        // other word, such as `lists`, fails.
        while (at < read->size()) {
            const QString word = read->at(at++).text;
            const QStringList texts = quotedRun(*read, at);
            if (entry.kind == Kind::dialog && word == QLatin1String("shows"))
                entry.values = texts;
            else if (entry.kind == Kind::menu && word == QLatin1String("checked") && texts.size() == 1)
                entry.checked = texts.front();
            else if (entry.kind == Kind::menu && word == QLatin1String("among"))
                entry.values = texts;
            else
                return false;
        }
        return true;
    }
    }
    return false;
}

QString payloadOf(const SpokenEntry& entry) {
    switch (entry.kind) {
    case Kind::key:
    case Kind::menukey:
    case Kind::act:
    case Kind::said:
    case Kind::echo:
    case Kind::banner:
    case Kind::note:
        return entry.text;
    case Kind::step:
    case Kind::change:
        // With no told texts the separator is left out, which readPayload reads back as an empty
        // list.
        return entry.told.isEmpty() ? entry.text
                                    : entry.text + kToldBy + quotedList(entry.told, QStringLiteral(" or "));
    case Kind::stop: {
        QString payload = entry.role + QLatin1Char(' ') + quoted(entry.text);
        if (!entry.value.isEmpty())
            payload += QStringLiteral(" value ") + quoted(entry.value);
        if (!entry.list.isEmpty())
            payload += QStringLiteral(" in ") + quoted(entry.list);
        if (!entry.within.isEmpty())
            payload += QStringLiteral(" within ") + quotedList(entry.within, QStringLiteral(", "));
        return payload;
    }
    case Kind::dialog:
        return quoted(entry.text) + QStringLiteral(" shows ") +
               quotedList(entry.values, QStringLiteral(", "));
    case Kind::menu:
        // `checked` is written with a quoted text even when empty, since readPayload needs exactly
        // one.
        return quoted(entry.text) + QStringLiteral(" checked ") + quoted(entry.checked) +
               QStringLiteral(" among ") + quotedList(entry.values, QStringLiteral(", "));
    }
    return {};
}

} // namespace

QString SpokenTranscript::kindName(SpokenEntry::Kind kind) {
    for (const auto& [each, name] : kKinds)
        if (each == kind)
            return QString::fromLatin1(name);
    return {};
}

void SpokenTranscript::add(SpokenEntry entry) {
    // Every text is made one line here, so toText never writes a newline inside an entry;
    // fromText's entries pass through add again, which leaves them as they are.
    entry.text = oneLine(entry.text);
    entry.role = oneLine(entry.role);
    entry.value = oneLine(entry.value);
    entry.list = oneLine(entry.list);
    entry.checked = oneLine(entry.checked);
    for (QString& text : entry.told)
        text = oneLine(text);
    for (QString& text : entry.values)
        text = oneLine(text);
    for (QString& text : entry.within)
        text = oneLine(text);
    // The first entry strictly later, so a new entry goes after all of its time: adding 2.5, 2,
    // 2.5 gives 2, then both 2.5 entries in the order added.
    const auto place =
        std::upper_bound(entries_.begin(), entries_.end(), entry.time,
                         [](double time, const SpokenEntry& each) { return time < each.time; });
    entries_.insert(place, std::move(entry));
}

QString SpokenTranscript::lineOf(const SpokenEntry& entry) {
    // Time padded to 9 with 3 decimals, kind left-aligned in 6: time 2, key gives "    2.000  key
    // ". Finer times are written rounded.
    return QString::asprintf("%9.3f  %-6s  ", entry.time, qPrintable(kindName(entry.kind))) +
           payloadOf(entry);
}

QString SpokenTranscript::toText() const {
    QString text;
    for (const SpokenEntry& entry : entries_)
        text += lineOf(entry) + QLatin1Char('\n');
    return text;
}

SpokenTranscript SpokenTranscript::fromText(const QString& text, QString* error) {
    // Time, a lowercase kind word, then the payload after whitespace; static, so it is built once.
    static const QRegularExpression line(
        QStringLiteral("^\\s*(-?\\d+(?:\\.\\d+)?)\\s+([a-z]+)(?:\\s+(.*))?$"));
    SpokenTranscript transcript;
    for (const QString& each : text.split(QLatin1Char('\n'))) {
        // Trimmed first, so indented comments and lines of only spaces are skipped, as is the
        // empty piece after toText's last newline.
        if (each.trimmed().isEmpty() || each.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch match = line.match(each);
        // A line that fails the pattern, or names no kind in kKinds, leaves `kind` empty.
        std::optional<Kind> kind;
        if (match.hasMatch())
            for (const auto& [known, name] : kKinds)
                if (match.captured(2) == QLatin1String(name))
                    kind = known;
        SpokenEntry entry;
        if (kind) {
            entry.time = match.captured(1).toDouble();
            entry.kind = *kind;
        }
        // On any bad line the entries read so far are dropped: the result is empty and `error`
        // holds the line as written.
        if (!kind || !readPayload(entry, match.captured(3))) {
            if (error)
                *error = each;
            return {};
        }
        transcript.add(std::move(entry));
    }
    return transcript;
}

} // namespace drevan::testing
