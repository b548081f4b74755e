/*
 * Converts the rank evaluation's saved state to and from compact JSON text and checks its values.
 * encoded writes the keys in a fixed order and turns the instant into seconds since the reference
 * date. decode accepts keys in any order and converts each value through small helpers that throw
 * the same database error on any missing key, wrong type or out-of-range number. decode leaves the
 * ladder, counter and zone rules to isValid, which reports them as a boolean.
 */
#include "DrevanCore/Progress/PersistedRank.h"

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Model/WholeNumber.h"
#include "DrevanCore/Progress/FocusRank.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace drevan {

namespace {

using Json = nlohmann::json;

// Every read failure ends here with one message, so a caller cannot tell which field was wrong.
[[noreturn]] void invalid() {
    throw DrevanError::database(std::string(kInvalidRankStateMessage));
}

const Json& required(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end())
        invalid();
    return *it;
}

// Whole numbers only; a float is accepted when it holds an exact integer, as the platform's decoder does.
std::int64_t integer(const Json& value) {
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    // An unsigned value above the int64 maximum, such as 2^63, would turn negative when cast, so
    // it is rejected instead.
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            invalid();
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float()) {
        if (const auto whole = wholeInt64(value.get<double>()))
            return *whole;
    }
    invalid();
}

// Any JSON number, integer or float, is widened to double, the form "evaluatedThrough" is written
// in.
double number(const Json& value) {
    if (!value.is_number())
        invalid();
    return value.get<double>();
}

bool boolean(const Json& value) {
    if (!value.is_boolean())
        invalid();
    return value.get<bool>();
}

bool onLadder(std::int64_t index) {
    // Valid indexes run from 0 to kRankCount - 1.
    return index >= 0 && index < kRankCount;
}

} // namespace

std::string PersistedRank::encoded() const {
    // ordered_json keeps insertion order, so the keys come out in the order they are assigned
    // below.
    nlohmann::ordered_json document;
    document["timeZoneID"] = timeZoneID;
    document["evaluatedThrough"] = secondsSinceReferenceDate(evaluatedThrough);
    document["current"] = current;
    document["highest"] = highest;
    auto list = nlohmann::ordered_json::array();
    for (auto index : discovered)
        list.push_back(index);
    document["discovered"] = std::move(list);
    document["belowDays"] = belowDays;
    // An absent value leaves the key out rather than writing null; decode reads both as absent.
    if (demotedFrom)
        document["demotedFrom"] = *demotedFrom;
    document["regainedRank"] = regainedRank;
    document["regainedHighest"] = regainedHighest;
    // Invalid UTF-8 in the zone identifier cannot occur (it names a known zone), but never throw here.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

PersistedRank PersistedRank::decode(std::string_view text) {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing, and
    // the check below turns that into the database error.
    Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        invalid();
    PersistedRank state;
    const Json& zone = required(document, "timeZoneID");
    if (!zone.is_string())
        invalid();
    state.timeZoneID = zone.get<std::string>();
    state.evaluatedThrough = instantFromReferenceDate(number(required(document, "evaluatedThrough")));
    state.current = integer(required(document, "current"));
    state.highest = integer(required(document, "highest"));
    const Json& list = required(document, "discovered");
    if (!list.is_array())
        invalid();
    // Repeated indexes in the array collapse into one set entry.
    for (const Json& element : list)
        state.discovered.insert(integer(element));
    state.belowDays = integer(required(document, "belowDays"));
    if (auto it = document.find("demotedFrom"); it != document.end() && !it->is_null())
        state.demotedFrom = integer(*it);
    state.regainedRank = boolean(required(document, "regainedRank"));
    state.regainedHighest = boolean(required(document, "regainedHighest"));
    return state;
}

bool PersistedRank::isValid() const {
    // For example, current 3 with highest 2 fails, because highest must be at least current.
    if (!onLadder(current) || !onLadder(highest) || highest < current)
        return false;
    if (!discovered.contains(0) || !discovered.contains(current) || !discovered.contains(highest))
        return false;
    for (auto index : discovered) {
        if (!onLadder(index))
            return false;
    }
    if (belowDays < 0 || belowDays > 2)
        return false;
    if (demotedFrom && !onLadder(*demotedFrom))
        return false;
    // An unknown zone name gives an empty optional here, so the state is invalid.
    return TimeZone::named(timeZoneID).has_value();
}

} // namespace drevan
