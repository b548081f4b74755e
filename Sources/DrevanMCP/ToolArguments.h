#pragma once

#include "DrevanCore/Model/Time.h"
#include "DrevanMCP/JSONValue.h"
#include "DrevanMCP/MCPModels.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace drevan {

// A bad tool argument. Its message is a complete sentence for the client and becomes the tool error
// unchanged; nothing is logged for it. The message is kept whole beside `what()`, which as a C string ends
// at the first NUL of a name the client sent.
class ToolArgumentError final : public std::runtime_error {
public:
    explicit ToolArgumentError(const std::string& message)
        : std::runtime_error(message), message_(std::make_shared<const std::string>(message)) {}
    const std::string& message() const noexcept { return *message_; }

private:
    std::shared_ptr<const std::string> message_; // shared, so copying the error cannot throw
};

// The strict readers of tool arguments. Each checks one argument of the arguments object and throws
// ToolArgumentError with the client-facing sentence for the first thing wrong with it.
namespace tools {

// An RFC 3339 date-time with a "Z" or a signed "hh:mm" offset, optionally with fractional seconds, as
// seconds since 1970. Nothing for any other text (no zone, "+0200", a lower-case "z" or "t", an
// impossible date or time). Never throws.
std::optional<Instant> parseTimestamp(std::string_view text);

// Throws ToolArgumentError naming, in ascending order, every argument that is not in `allowed`.
void rejectUnknown(const JSONValue::Object& arguments, const std::vector<std::string_view>& allowed);
// A present, non-empty string. Throws ToolArgumentError.
std::string requiredString(std::string_view name, const JSONValue::Object& arguments);
// Nothing when absent, else a non-empty string. Throws ToolArgumentError (null and "" included).
std::optional<std::string> optionalString(std::string_view name, const JSONValue::Object& arguments);
// Nothing when absent, else one of `allowed`, compared exactly. Throws ToolArgumentError.
std::optional<std::string> optionalEnum(std::string_view name, const JSONValue::Object& arguments,
                                        const std::vector<std::string_view>& allowed);
// Nothing when absent, else a label that is exactly itself: no surrounding White_Space, at most 48
// user-perceived characters, no line break or ASCII control character. Throws ToolArgumentError.
std::optional<std::string> optionalProjectLabel(const JSONValue::Object& arguments);
// The default when absent, else a whole number (20.0 counts as 20) inside [lower, upper].
// Throws ToolArgumentError.
std::int64_t optionalInteger(std::string_view name, const JSONValue::Object& arguments,
                             std::int64_t defaultValue, std::int64_t lower, std::int64_t upper);

// Every argument of `sessions_list`, checked in its fixed order; `now` is read once, after the checks,
// as the request's reading time. Throws ToolArgumentError.
SessionListRequest parseSessionList(const JSONValue::Object& arguments, const Clock& now);

} // namespace tools
} // namespace drevan
