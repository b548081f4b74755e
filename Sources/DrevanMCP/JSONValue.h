#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace drevan {

// The server's in-memory JSON document. Whole numbers keep their signed or unsigned form so that a number
// a client sends comes back exactly as sent.
class JSONValue final {
public:
    using Array = std::vector<JSONValue>;
    // Keys are held once; the map's order is the wire order (ascending by bytes).
    using Object = std::map<std::string, JSONValue, std::less<>>;

    enum class Kind { boolean, wholeNumber, unsignedWholeNumber, number, string, array, object, null };

    // Objects nested deeper than this are refused by `parse`, so that neither reading nor later walking
    // a hostile document can exhaust the stack.
    static constexpr std::size_t maximumDepth = 512;

    JSONValue() = default; // null
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : storage_(value) {}
    JSONValue(std::int64_t value) : storage_(value) {}
    JSONValue(int value) : storage_(static_cast<std::int64_t>(value)) {}
    JSONValue(std::uint64_t value) : storage_(value) {}
    JSONValue(double value) : storage_(value) {}
    JSONValue(std::string value) : storage_(std::move(value)) {}
    JSONValue(const char* value) : storage_(std::string(value)) {}
    JSONValue(Array value) : storage_(std::move(value)) {}
    JSONValue(Object value) : storage_(std::move(value)) {}

    static JSONValue unsignedWholeNumber(std::uint64_t value) { return JSONValue(value); }

    // Reads one JSON text (RFC 8259, UTF-8, whitespace around the value allowed). Returns nothing for
    // anything that is not exactly one valid JSON value: bad syntax, invalid UTF-8, an unpaired surrogate
    // escape, a number beyond the double range, or nesting deeper than `maximumDepth`. When an object
    // names a key twice the last occurrence wins. Never throws.
    static std::optional<JSONValue> parse(std::string_view text);

    // The compact wire text: no whitespace, object members by ascending key, "/" unescaped, whole numbers
    // as integers, other numbers in their shortest round-trip form. Nothing when the value holds a number
    // that is not finite. Throws only std::bad_alloc.
    std::optional<std::string> wireText() const;

    Kind kind() const noexcept { return static_cast<Kind>(storage_.index()); }
    bool isNull() const noexcept { return kind() == Kind::null; }

    // Typed access; each returns null when the value is of another case.
    const bool* boolValue() const noexcept { return std::get_if<bool>(&storage_); }
    const std::string* stringValue() const noexcept { return std::get_if<std::string>(&storage_); }
    const Array* arrayValue() const noexcept { return std::get_if<Array>(&storage_); }
    const Object* objectValue() const noexcept { return std::get_if<Object>(&storage_); }
    Array* arrayValue() noexcept { return std::get_if<Array>(&storage_); }
    Object* objectValue() noexcept { return std::get_if<Object>(&storage_); }
    const std::int64_t* wholeNumberValue() const noexcept { return std::get_if<std::int64_t>(&storage_); }
    const std::uint64_t* unsignedWholeNumberValue() const noexcept {
        return std::get_if<std::uint64_t>(&storage_);
    }
    // Any of the three number cases as a double (whole numbers rounded to the nearest double).
    std::optional<double> doubleValue() const noexcept;

    // The value as a signed integer: a whole number in range, or a finite number without a fraction that
    // lies inside the signed 64-bit range. Nothing for every other value.
    std::optional<std::int64_t> intValue() const noexcept;

    // The member named `key` of an object; null when this is not an object or has no such member.
    const JSONValue* member(std::string_view key) const noexcept;

    // Same case and equal payload: numbers of different cases are never equal, NaN equals nothing, texts
    // (strings and keys) compare by canonical equivalence. Throws std::bad_alloc only.
    friend bool operator==(const JSONValue& a, const JSONValue& b);

private:
    // The order of the alternatives matches `Kind`.
    std::variant<bool, std::int64_t, std::uint64_t, double, std::string, Array, Object, std::monostate>
        storage_{std::monostate{}};
};

} // namespace drevan
