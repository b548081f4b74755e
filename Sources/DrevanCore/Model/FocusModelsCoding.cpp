/*
 * Converts focus projects, goals and preferences to compact JSON objects and back. Encoders fill
 * an insertion-ordered document field by field, writing UUIDs in upper case, instants as seconds
 * since the reference date, and leaving out absent optionals. Decoders parse the text into the
 * same document type and read each field through typed readers. Every decoding failure, from
 * malformed text to a missing required field or a value of the wrong type, throws the same
 * DrevanError::database. Keys the decoders never ask for are ignored.
 */
#include "DrevanCore/Model/FocusModelsCoding.h"

#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Model/WholeNumber.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace drevan {

namespace {

using Document = nlohmann::ordered_json;

// The single message behind every decoding failure; the user sees this text whatever went wrong.
constexpr const char* kUnreadable = "The document could not be read.";

// Marked noreturn so that readers such as readInteger may end in a call to it without a return
// statement.
[[noreturn]] void fail() {
    throw DrevanError::database(kUnreadable);
}

// ---- encoding ----

void put(Document& d, const char* key, const UUID& id) {
    d[key] = id.uppercased();
}
void putInstant(Document& d, const char* key, Instant t) {
    d[key] = secondsSinceReferenceDate(t);
}
// Ill-formed UTF-8 in a text is written as U+FFFD rather than failing the whole document.
std::string compact(const Document& d) {
    // An indent of -1 writes everything on one line with no spaces, and ensure_ascii false keeps
    // non-ASCII text as raw UTF-8 rather than escapes.
    return d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
// Calls put only when the optional holds a value, so an absent field leaves no key at all rather
// than a null.
template <typename T, typename Put> void putIfPresent(const std::optional<T>& value, Put&& put) {
    if (value)
        put(*value);
}

// ---- decoding ----

const Document& required(const Document& d, const char* key) {
    // A key written as null counts as missing, so a required field can never decode to a default
    // value.
    const auto it = d.find(key);
    if (it == d.end() || it->is_null())
        fail();
    return *it;
}

const Document* optional(const Document& d, const char* key) {
    // Absent and null both read as no value, which matches the encoders, since they omit empty
    // optionals.
    const auto it = d.find(key);
    return it == d.end() || it->is_null() ? nullptr : &*it;
}

UUID readUUID(const Document& value) {
    if (!value.is_string())
        fail();
    const auto id = UUID::parse(value.get_ref<const std::string&>());
    if (!id)
        fail();
    return *id;
}

std::string readText(const Document& value) {
    if (!value.is_string())
        fail();
    return value.get<std::string>();
}

double readDouble(const Document& value) {
    // is_number also accepts integers, so an instant written as 5 reads as 5.0.
    if (!value.is_number())
        fail();
    return value.get<double>();
}

Instant readInstant(const Document& value) {
    return instantFromReferenceDate(readDouble(value));
}

bool readBool(const Document& value) {
    if (!value.is_boolean())
        fail();
    return value.get<bool>();
}

std::int64_t readInteger(const Document& value) {
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    // The parser stores non-negative integers as unsigned; 9223372036854775808, one above the
    // int64 maximum, fails here instead of wrapping negative.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            fail();
        return static_cast<std::int64_t>(n);
    }
    // A whole number written with a fraction part ("3.0") still reads as an integer.
    if (value.is_number_float()) {
        // A fraction such as 3.5, or any double for which wholeInt64 gives no value, falls through
        // to fail.
        if (const auto whole = wholeInt64(value.get<double>()))
            return *whole;
    }
    fail();
}

Document parseObject(std::string_view json) {
    // With no callback and exceptions off, malformed text yields a discarded value instead of
    // throwing; the check below turns that, or a top-level array or scalar, into the one error.
    Document d = Document::parse(json, nullptr, false);
    if (d.is_discarded() || !d.is_object())
        fail();
    return d;
}

} // namespace

std::string encodeJSON(const FocusProject& project) {
    // ordered_json keeps insertion order, so keys come out as put here: id, name, color,
    // archivedAt when set, createdAt, updatedAt.
    Document d = Document::object();
    put(d, "id", project.id);
    d["name"] = project.name;
    d["color"] = std::string(rawValue(project.color));
    putIfPresent(project.archivedAt, [&](Instant t) { putInstant(d, "archivedAt", t); });
    putInstant(d, "createdAt", project.createdAt);
    putInstant(d, "updatedAt", project.updatedAt);
    return compact(d);
}

std::string encodeJSON(const FocusGoal& goal) {
    Document d = Document::object();
    put(d, "id", goal.id);
    d["title"] = goal.title;
    putIfPresent(goal.estimatedSessions, [&](std::int64_t n) { d["estimatedSessions"] = n; });
    putIfPresent(goal.projectID, [&](const UUID& id) { put(d, "projectID", id); });
    d["plannedLocalDate"] = goal.plannedLocalDate;
    putIfPresent(goal.doneAt, [&](Instant t) { putInstant(d, "doneAt", t); });
    putIfPresent(goal.archivedAt, [&](Instant t) { putInstant(d, "archivedAt", t); });
    putInstant(d, "createdAt", goal.createdAt);
    putInstant(d, "updatedAt", goal.updatedAt);
    return compact(d);
}

std::string encodeJSON(const AppPreferences& preferences) {
    Document d = Document::object();
    putIfPresent(preferences.selectedGoalID, [&](const UUID& id) { put(d, "selectedGoalID", id); });
    putIfPresent(preferences.standaloneProjectID, [&](const UUID& id) { put(d, "standaloneProjectID", id); });
    d["rewardMoments"] = preferences.rewardMoments;
    d["rewardSound"] = preferences.rewardSound;
    putIfPresent(preferences.weeklyTargetHours, [&](double h) { d["weeklyTargetHours"] = h; });
    return compact(d);
}

FocusProject decodeFocusProject(std::string_view json) {
    const Document d = parseObject(json);
    FocusProject project;
    project.id = readUUID(required(d, "id"));
    project.name = readText(required(d, "name"));
    // A colour name that fromRawValue does not know, such as "green", fails the decode rather than
    // falling back to blue.
    const auto color = fromRawValue<ProjectColor>(readText(required(d, "color")));
    if (!color)
        fail();
    project.color = *color;
    if (const auto* v = optional(d, "archivedAt"))
        project.archivedAt = readInstant(*v);
    project.createdAt = readInstant(required(d, "createdAt"));
    project.updatedAt = readInstant(required(d, "updatedAt"));
    return project;
}

FocusGoal decodeFocusGoal(std::string_view json) {
    const Document d = parseObject(json);
    FocusGoal goal;
    goal.id = readUUID(required(d, "id"));
    goal.title = readText(required(d, "title"));
    if (const auto* v = optional(d, "estimatedSessions"))
        goal.estimatedSessions = readInteger(*v);
    if (const auto* v = optional(d, "projectID"))
        goal.projectID = readUUID(*v);
    goal.plannedLocalDate = readText(required(d, "plannedLocalDate"));
    if (const auto* v = optional(d, "doneAt"))
        goal.doneAt = readInstant(*v);
    if (const auto* v = optional(d, "archivedAt"))
        goal.archivedAt = readInstant(*v);
    goal.createdAt = readInstant(required(d, "createdAt"));
    goal.updatedAt = readInstant(required(d, "updatedAt"));
    return goal;
}

AppPreferences decodeAppPreferences(std::string_view json) {
    const Document d = parseObject(json);
    AppPreferences preferences;
    if (const auto* v = optional(d, "selectedGoalID"))
        preferences.selectedGoalID = readUUID(*v);
    if (const auto* v = optional(d, "standaloneProjectID"))
        preferences.standaloneProjectID = readUUID(*v);
    preferences.rewardMoments = readBool(required(d, "rewardMoments"));
    preferences.rewardSound = readBool(required(d, "rewardSound"));
    if (const auto* v = optional(d, "weeklyTargetHours"))
        preferences.weeklyTargetHours = readDouble(*v);
    return preferences;
}

} // namespace drevan
