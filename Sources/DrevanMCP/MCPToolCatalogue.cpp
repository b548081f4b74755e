// The fixed catalogue of MCPServer's four read-only tools.
#include "DrevanMCP/MCPModels.h"
#include "DrevanMCP/MCPServer.h"

namespace drevan {

namespace {

// A string property with only a type and a description; rules such as the RFC 3339 form are stated
// in the description and enforced by the argument readers at call time.
JSONValue stringSchema(std::string description) {
    return JSONValue::Object{{"type", "string"}, {"description", std::move(description)}};
}

// A string property limited to `values`, which are copied into the enum array in the order given.
JSONValue enumSchema(const std::vector<std::string>& values) {
    JSONValue::Array items(values.begin(), values.end());
    return JSONValue::Object{{"type", "string"}, {"enum", std::move(items)}};
}

// Builds one tool entry whose input is an object schema; `additionalProperties` false advertises
// the same refusal of unlisted names that rejectUnknown enforces when the tool runs.
JSONValue tool(std::string name, std::string description, JSONValue::Object properties,
               const std::vector<std::string>& required) {
    JSONValue::Array requiredNames(required.begin(), required.end());
    return JSONValue::Object{
        {"name", std::move(name)},
        {"description", std::move(description)},
        {"inputSchema", JSONValue::Object{{"type", "object"},
                                          {"properties", std::move(properties)},
                                          {"required", std::move(requiredNames)},
                                          {"additionalProperties", false}}},
    };
}

// Both bounds are inclusive, matching optionalInteger's [lower, upper] check.
JSONValue integerSchema(std::int64_t minimum, std::int64_t maximum, std::int64_t defaultValue) {
    return JSONValue::Object{
        {"type", "integer"}, {"minimum", minimum}, {"maximum", maximum}, {"default", defaultValue}};
}

std::vector<JSONValue> buildDefinitions() {
    std::vector<JSONValue> tools;
    // Empty properties and an empty required list: the tool takes no arguments, and any argument
    // given is refused when it is called.
    tools.push_back(tool(
        "timer_status",
        "Read tarnwick's current timer state. This tool cannot start, stop, or edit the timer.", {}, {}));

    // The label, limit and offset bounds come from SessionListRequest's constants, which
    // parseSessionList also checks against, so changing a constant moves the schema and the check
    // together.
    JSONValue::Object listProperties{
        {"from", stringSchema("Inclusive RFC 3339 timestamp with UTC offset.")},
        {"to", stringSchema("Exclusive RFC 3339 timestamp with UTC offset; range may not exceed 366 days.")},
        {"timezone",
         stringSchema("IANA timezone used only to derive local_day, for example America/Toronto or UTC.")},
        {"phase", enumSchema({"focus", "short_break", "long_break"})},
        {"status", enumSchema({"completed", "cancelled"})},
        {"project_label", JSONValue::Object{{"type", "string"},
                                            {"description", "Exact, case-sensitive project label; omit to "
                                                            "include all labels."},
                                            {"minLength", 1},
                                            {"maxLength", SessionListRequest::longestProjectLabel}}},
        {"limit", integerSchema(1, SessionListRequest::largestLimit, SessionListRequest::defaultLimit)},
        {"offset", integerSchema(0, SessionListRequest::largestOffset, 0)},
    };
    // Only from, to and timezone are required; the other arguments fall back to a default or to no
    // filter.
    tools.push_back(tool(
        "sessions_list",
        "List canonical local sessions in deterministic newest-first order. The range is inclusive at 'from' "
        "and exclusive at 'to'. local_day is derived from each session's started_at using the required IANA "
        "timezone.",
        std::move(listProperties), {"from", "to", "timezone"}));

    tools.push_back(tool("sessions_get", "Read one canonical session by its stable UUID.",
                         {{"id", stringSchema("Session UUID.")}}, {"id"}));
    tools.push_back(tool("settings_get", "Read non-sensitive tarnwick timer settings.", {}, {}));
    return tools;
}

} // namespace

// Built on the first call and shared afterwards; by C++ rules the static is initialized once even
// with concurrent callers, and if buildDefinitions throws, the next call tries again.
const std::vector<JSONValue>& MCPServer::toolDefinitions() {
    static const std::vector<JSONValue> definitions = buildDefinitions();
    return definitions;
}

} // namespace drevan
