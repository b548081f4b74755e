/*
 * Turns session records into export text, either a JSON array of objects or CSV with a header row.
 * All record text passes through withValidText first, so the output is well-formed UTF-8 whatever
 * bytes were stored. JSON objects are built member by member through JSONObjectWriter, which keeps
 * the comma and indentation state for one object, while json() writes the array separators and
 * outer indentation. Both entry points reserve an estimated size and then append in place.
 */
#include "DrevanCore/Model/SessionExporter.h"

#include "DrevanCore/Model/ISO8601.h"
#include "DrevanCore/Model/StoredText.h"

#include <charconv>
#include <string_view>

namespace drevan {

namespace {

// The column order must match the order in which appendCSVSession writes fields.
constexpr std::string_view kCSVHeader = "id,timer_id,phase,started_at,ended_at,planned_duration_seconds,"
                                        "actual_duration_seconds,status,project_label,created_at,goal_id,"
                                        "goal_title,project_id";
constexpr std::string_view kLineEnd = "\r\n";

// 24 bytes hold any int64 text (at most 20 characters with the sign), so to_chars cannot run out
// of room.
void appendInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Text of a record as it goes out: ill-formed UTF-8 repaired, valid text passed through untouched.
template <typename Write> void withValidText(std::string_view text, Write&& write) {
    if (isValidUTF8(text)) {
        write(text);
    } else {
        const std::string repaired = repairedUTF8(text);
        write(std::string_view(repaired));
    }
}

// ---- JSON ----

void appendJSONString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    withValidText(text, [&](std::string_view valid) {
        std::size_t runStart = 0;
        for (std::size_t i = 0; i < valid.size(); ++i) {
            const auto c = static_cast<unsigned char>(valid[i]);
            const bool plain = c >= 0x20 && c != '"' && c != '\\' && c != '/';
            if (plain)
                continue;
            out.append(valid.substr(runStart, i - runStart));
            runStart = i + 1;
            switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '/':
                out.append("\\/");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                out.append("\\u00");
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0x0f]);
            }
        }
        out.append(valid.substr(runStart));
    });
    out.push_back('"');
}

// `first_` decides whether a comma precedes a member; in pretty mode members sit four spaces in
// and the closing brace two, matching the two-space indent json() gives each element. An object
// with no members closes as {}.
class JSONObjectWriter final {
public:
    JSONObjectWriter(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}

    void open() {
        out_.push_back('{');
        first_ = true;
    }
    void close() {
        if (pretty_ && !first_)
            out_.append("\n  ");
        out_.push_back('}');
    }
    // `appendValue` receives the output string and must write one complete JSON value.
    template <typename Value> void member(std::string_view key, Value&& appendValue) {
        if (!first_)
            out_.push_back(',');
        first_ = false;
        if (pretty_)
            out_.append("\n    ");
        out_.push_back('"');
        out_.append(key); // keys are plain ASCII without characters to escape
        out_.append(pretty_ ? "\" : " : "\":");
        appendValue(out_);
    }

private:
    std::string& out_;
    bool pretty_;
    bool first_ = true;
};

void appendJSONSession(std::string& out, const SessionRecord& s, bool pretty) {
    JSONObjectWriter object(out, pretty);
    object.open();
    // Keys in sorted order, always.
    object.member("actual_duration_seconds",
                  [&](std::string& o) { appendInteger(o, s.actualDurationSeconds); });
    const auto instant = [](Instant t) {
        return [t](std::string& o) {
            o.push_back('"');
            appendISO8601Milliseconds(o, t);
            o.push_back('"');
        };
    };
    // The callable uuid returns holds a reference to the record's field, so it is passed straight
    // to member while the record is alive.
    const auto uuid = [](const UUID& id) {
        return [&id](std::string& o) {
            o.push_back('"');
            id.appendUppercased(o);
            o.push_back('"');
        };
    };
    object.member("created_at", instant(s.createdAt));
    object.member("ended_at", instant(s.endedAt));
    // An absent optional leaves its key out rather than writing null.
    if (s.goalID)
        object.member("goal_id", uuid(*s.goalID));
    if (s.goalTitle)
        object.member("goal_title", [&](std::string& o) { appendJSONString(o, *s.goalTitle); });
    object.member("id", uuid(s.id));
    object.member("phase", [&](std::string& o) { appendJSONString(o, rawValue(s.phase)); });
    object.member("planned_duration_seconds",
                  [&](std::string& o) { appendInteger(o, s.plannedDurationSeconds); });
    if (s.projectID)
        object.member("project_id", uuid(*s.projectID));
    if (s.projectLabel)
        object.member("project_label", [&](std::string& o) { appendJSONString(o, *s.projectLabel); });
    object.member("started_at", instant(s.startedAt));
    object.member("status", [&](std::string& o) { appendJSONString(o, rawValue(s.status)); });
    object.member("timer_id", uuid(s.timerId));
    object.close();
}

// ---- CSV ----

void appendCSVField(std::string& out, std::string_view text) {
    withValidText(text, [&](std::string_view valid) {
        // These four are ASCII, so a byte scan finds exactly the code points that need quoting.
        if (valid.find_first_of(",\"\r\n") == std::string_view::npos) {
            out.append(valid);
            return;
        }
        out.push_back('"');
        for (char c : valid) {
            if (c == '"')
                out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    });
}

// UUIDs go out lower-case here but upper-case in JSON; an absent optional leaves an empty field.
void appendCSVSession(std::string& out, const SessionRecord& s) {
    s.id.appendLowercased(out);
    out.push_back(',');
    s.timerId.appendLowercased(out);
    out.push_back(',');
    out.append(rawValue(s.phase));
    out.push_back(',');
    appendISO8601Milliseconds(out, s.startedAt);
    out.push_back(',');
    appendISO8601Milliseconds(out, s.endedAt);
    out.push_back(',');
    appendInteger(out, s.plannedDurationSeconds);
    out.push_back(',');
    appendInteger(out, s.actualDurationSeconds);
    out.push_back(',');
    out.append(rawValue(s.status));
    out.push_back(',');
    if (s.projectLabel)
        appendCSVField(out, *s.projectLabel);
    out.push_back(',');
    appendISO8601Milliseconds(out, s.createdAt);
    out.push_back(',');
    if (s.goalID)
        s.goalID->appendLowercased(out);
    out.push_back(',');
    if (s.goalTitle)
        appendCSVField(out, *s.goalTitle);
    out.push_back(',');
    if (s.projectID)
        s.projectID->appendLowercased(out);
    out.append(kLineEnd);
}

std::size_t textSize(const std::optional<std::string>& text) {
    return text ? text->size() : 0;
}

} // namespace

std::string SessionExporter::json(std::span<const SessionRecord> sessions, bool prettyPrinted) {
    std::string out;
    // An empty list gives [] in both modes, with no newlines.
    if (sessions.empty()) {
        out = "[]";
        return out;
    }
    // The per-record figures cover the fixed keys, UUIDs and instants; running past the estimate
    // only costs a reallocation.
    std::size_t estimate = 2;
    for (const auto& s : sessions)
        estimate += (prettyPrinted ? 560 : 460) + textSize(s.projectLabel) + textSize(s.goalTitle);
    out.reserve(estimate);
    out.push_back('[');
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (i > 0)
            out.push_back(',');
        // Pretty output puts each object on its own line two spaces in: [\n  {...},\n  {...}\n].
        if (prettyPrinted)
            out.append("\n  ");
        appendJSONSession(out, sessions[i], prettyPrinted);
    }
    if (prettyPrinted)
        out.push_back('\n');
    out.push_back(']');
    return out;
}

std::string SessionExporter::csv(std::span<const SessionRecord> sessions) {
    std::string out;
    // Even an empty list yields the header line with its CRLF.
    std::size_t estimate = kCSVHeader.size() + kLineEnd.size();
    for (const auto& s : sessions)
        estimate += 260 + textSize(s.projectLabel) + textSize(s.goalTitle);
    out.reserve(estimate);
    out.append(kCSVHeader);
    out.append(kLineEnd);
    for (const auto& s : sessions)
        appendCSVSession(out, s);
    return out;
}

} // namespace drevan
