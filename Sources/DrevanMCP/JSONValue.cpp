/*
 * Parses JSON text into JSONValue and writes JSONValue back as compact wire text; it also holds
 * JSONValue's number accessors, member lookup and equality. parse checks that the whole input is
 * valid UTF-8, then runs a recursive-descent Reader that advances one pointer through the text,
 * builds values bottom up and counts nesting depth. Any failure yields no value at all, never a
 * partial one. wireText runs a Writer that appends recursively to one string and fails only on a
 * non-finite double. Integer literals are kept as int64 or uint64, so a number that is read and
 * written back keeps its digits.
 */
#include "DrevanMCP/JSONValue.h"

#include "DrevanCore/Model/StoredText.h"
#include "DrevanCore/Model/TextRules.h"
#include "DrevanCore/Model/WholeNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace drevan {

namespace {

// Only these four bytes count as JSON whitespace. A form feed or vertical tab stops skipping, and
// then fails as syntax.
bool isJSONWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Encodes one scalar as one to four UTF-8 bytes. Callers pass either a unit outside the surrogate
// range below 0x10000, or a combined pair value from 0x10000 up. For example, 0xE9 is below 0x800,
// so it gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
void appendUTF8(std::string& out, std::uint32_t scalar) {
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        // Four-byte form. For example, 0x1F600 gives F0, then 0x80|0x1F = 9F, then 0x80|0x18 = 98,
        // then 0x80|0x00 = 80.
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

// A strict recursive-descent reader. Recursion is bounded by `JSONValue::maximumDepth`, so a line of
// nothing but brackets is refused long before the stack is at risk.
class Reader final {
public:
    // The reader keeps raw pointers into text, so the text must outlive it. parse keeps the reader
    // only for the length of one call.
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Whitespace may surround the value, but any other byte after it makes the whole document
    // fail. For example, "1 2" reads 1 and then fails at the 2.
    std::optional<JSONValue> document() {
        skipWhitespace();
        JSONValue value;
        if (!readValue(value, 0))
            return std::nullopt;
        skipWhitespace();
        if (p_ != end_)
            return std::nullopt;
        return value;
    }

private:
    const char* p_;
    const char* end_;

    void skipWhitespace() {
        while (p_ != end_ && isJSONWhitespace(*p_))
            ++p_;
    }

    // The remaining length is checked before comparing, so a truncated "nul" at the end of the
    // text never reads past end_.
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // Dispatches on the first byte. The literal cases assign out before checking the spelling; on
    // failure the caller discards out. Depth grows only when a container is entered, so it equals
    // the number of open brackets.
    bool readValue(JSONValue& out, std::size_t depth) {
        if (p_ == end_)
            return false;
        switch (*p_) {
        case 'n':
            out = JSONValue(nullptr);
            return literal("null");
        case 't':
            out = JSONValue(true);
            return literal("true");
        case 'f':
            out = JSONValue(false);
            return literal("false");
        case '"': {
            std::string text;
            if (!readString(text))
                return false;
            out = JSONValue(std::move(text));
            return true;
        }
        case '[':
            return readArray(out, depth + 1);
        case '{':
            return readObject(out, depth + 1);
        // Any other first byte, such as a stray '}' or a letter, goes to readNumber, which rejects
        // anything that does not start with '-' or a digit.
        default:
            return readNumber(out);
        }
    }

    // The frame arrays and objects share; `readMember` reads one member into the container.
    template <class Container, class ReadMember>
    bool readContainer(JSONValue& out, std::size_t depth, char close, ReadMember readMember) {
        // The depth is checked before the bracket is consumed. With maximumDepth at 512, the 513th
        // nested opening bracket fails.
        if (depth > JSONValue::maximumDepth)
            return false;
        ++p_; // the opening bracket
        Container container;
        skipWhitespace();
        // An empty container is handled here because the loop demands a member after each bracket
        // or comma. So "[1,]" fails: after the comma, readValue meets ']' and readNumber refuses
        // it.
        if (p_ != end_ && *p_ == close) {
            ++p_;
            out = JSONValue(std::move(container));
            return true;
        }
        while (true) {
            skipWhitespace();
            if (!readMember(container))
                return false;
            skipWhitespace();
            if (p_ == end_)
                return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != close)
                return false;
            ++p_;
            out = JSONValue(std::move(container));
            return true;
        }
    }

    bool readArray(JSONValue& out, std::size_t depth) {
        // The lambda passes the container's own depth to readValue, so a nested container counts
        // one deeper.
        return readContainer<JSONValue::Array>(out, depth, ']', [&](JSONValue::Array& items) {
            JSONValue item;
            if (!readValue(item, depth))
                return false;
            items.push_back(std::move(item));
            return true;
        });
    }

    bool readObject(JSONValue& out, std::size_t depth) {
        return readContainer<JSONValue::Object>(out, depth, '}', [&](JSONValue::Object& members) {
            // Keys must be quoted strings; an unquoted key fails here.
            if (p_ == end_ || *p_ != '"')
                return false;
            std::string key;
            if (!readString(key))
                return false;
            skipWhitespace();
            if (p_ == end_ || *p_ != ':')
                return false;
            ++p_;
            skipWhitespace();
            JSONValue value;
            if (!readValue(value, depth))
                return false;
            // A repeated key: the later member replaces the earlier one.
            members.insert_or_assign(std::move(key), std::move(value));
            return true;
        });
    }

    // Reads exactly four hex digits in either case. p_ advances only when all four are valid.
    bool readHex4(std::uint32_t& out) {
        if (end_ - p_ < 4)
            return false;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = p_[i];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        p_ += 4;
        out = value;
        return true;
    }

    bool readString(std::string& out) {
        // The caller has already checked that the current byte is the opening quote.
        ++p_; // opening quote
        while (true) {
            // The whole text is known to be well-formed UTF-8, so plain bytes are copied a run at a time.
            const char* run = p_;
            // The run stops at a quote, a backslash or a byte below 0x20. Bytes of 0x80 and above
            // are copied as parts of multibyte sequences, since parse validated them.
            while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20)
                ++p_;
            out.append(run, p_);
            if (p_ == end_)
                return false;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            // A raw control byte inside a string, such as a literal tab, is refused; it has to be
            // escaped.
            if (*p_ != '\\')
                return false; // a control character
            ++p_;
            if (p_ == end_)
                return false;
            const char e = *p_++;
            switch (e) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '/':
                out.push_back('/');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                std::uint32_t unit = 0;
                if (!readHex4(unit))
                    return false;
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return false; // a low surrogate without its high half
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                        return false;
                    p_ += 2;
                    if (!readHex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUTF8(out, unit);
                break;
            }
            default:
                return false;
            }
        }
    }

    // Follows the JSON number grammar: an optional minus, no plus sign, digits, then an optional
    // fraction and exponent. p_ is left just after the last byte the grammar accepts.
    bool readNumber(JSONValue& out) {
        const char* start = p_;
        bool negative = false;
        if (*p_ == '-') {
            negative = true;
            ++p_;
        }
        if (p_ == end_ || !isDigit(*p_))
            return false;
        // A leading 0 ends the integer part. In "01" the number read is 0, and the 1 that follows
        // then fails in the caller.
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && isDigit(*p_))
                ++p_;
        }
        bool integral = true;
        if (p_ != end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_))
                return false;
            while (p_ != end_ && isDigit(*p_))
                ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == end_ || !isDigit(*p_))
                return false;
            while (p_ != end_ && isDigit(*p_))
                ++p_;
        }
        // Only an integer literal is read as a whole number; 2.0 and 1e2 stay numbers (their wire text
        // is the same either way).
        if (integral) {
            // "-123" reads as -123. "-9223372036854775809" does not fit int64, so it falls through
            // to the double path, and so does "-0".
            if (negative) {
                std::int64_t value = 0;
                const auto [ptr, ec] = std::from_chars(start, p_, value);
                // "-0" stays the number -0, so that it is written back as it came.
                if (ec == std::errc() && ptr == p_ && value != 0) {
                    out = JSONValue(value);
                    return true;
                }
            } else {
                std::int64_t value = 0;
                // int64 is tried first. Values from 9223372036854775808 to 18446744073709551615
                // become uint64, and anything larger falls through to a double.
                const auto small = std::from_chars(start, p_, value);
                if (small.ec == std::errc() && small.ptr == p_) {
                    out = JSONValue(value);
                    return true;
                }
                std::uint64_t big = 0;
                const auto large = std::from_chars(start, p_, big);
                if (large.ec == std::errc() && large.ptr == p_) {
                    out = JSONValue::unsignedWholeNumber(big);
                    return true;
                }
            }
        }
        // The double parse must consume exactly the text the grammar accepted. result_out_of_range
        // covers both overflow and underflow; strtod then decides which. "1e400" becomes infinite
        // and is refused, while "1e-400" reads as a tiny value or zero and is kept.
        double value = 0;
        const auto [ptr, ec] = std::from_chars(start, p_, value);
        if (ptr != p_)
            return false;
        if (ec == std::errc::result_out_of_range) {
            // Too large has no JSON value here; too small reads as the nearest double, as any reader does.
            const std::string copy(start, p_);
            value = std::strtod(copy.c_str(), nullptr);
            if (!std::isfinite(value))
                return false;
        } else if (ec != std::errc()) {
            return false;
        }
        out = JSONValue(value);
        return true;
    }
};

class Writer final {
public:
    bool write(const JSONValue& value, std::string& out) {
        switch (value.kind()) {
        case JSONValue::Kind::null:
            out += "null";
            return true;
        case JSONValue::Kind::boolean:
            out += *value.boolValue() ? "true" : "false";
            return true;
        case JSONValue::Kind::wholeNumber:
        case JSONValue::Kind::unsignedWholeNumber:
        case JSONValue::Kind::number:
            return writeNumber(value, out);
        case JSONValue::Kind::string:
            writeString(*value.stringValue(), out);
            return true;
        case JSONValue::Kind::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& item : *value.arrayValue()) {
                if (!first)
                    out.push_back(',');
                first = false;
                // A non-finite number anywhere aborts the whole write. The partial text in out is
                // thrown away by wireText.
                if (!write(item, out))
                    return false;
            }
            out.push_back(']');
            return true;
        }
        case JSONValue::Kind::object: {
            out.push_back('{');
            bool first = true;
            // Object is a std::map, so members come out in ascending byte order of their keys.
            // Each key is escaped like any string.
            for (const auto& [key, member] : *value.objectValue()) {
                if (!first)
                    out.push_back(',');
                first = false;
                writeString(key, out);
                out.push_back(':');
                if (!write(member, out))
                    return false;
            }
            out.push_back('}');
            return true;
        }
        }
        return false;
    }

private:
    static bool writeNumber(const JSONValue& value, std::string& out) {
        // 64 bytes hold any int64 or uint64 (at most 20 characters) and the shortest round-trip
        // text of any double.
        std::array<char, 64> buffer{};
        std::to_chars_result result{};
        if (const auto* i = value.wholeNumberValue()) {
            result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *i);
        } else if (const auto* u = value.unsignedWholeNumberValue()) {
            result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *u);
        } else {
            const double d = *value.doubleValue();
            if (!std::isfinite(d))
                return false;
            // A whole number is written in plain digits (1e6 as 1000000, never 1e+06), which read back as the
            // same double; zero keeps its sign. Everything else: the shortest text that reads back the same.
            if (const auto whole = wholeInt64(d); whole && d != 0)
                result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *whole);
            else
                result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), d);
        }
        out.append(buffer.data(), result.ptr);
        return true;
    }

    static void writeString(const std::string& text, std::string& out) {
        static constexpr char hex[] = "0123456789abcdef";
        out.push_back('"');
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 0xF]);
                } else {
                    out.push_back(ch);
                }
            }
        }
        out.push_back('"');
    }
};

} // namespace

// A bad_alloc while building containers becomes no value, which keeps the never-throws promise.
std::optional<JSONValue> JSONValue::parse(std::string_view text) {
    // Outside a string any byte above ASCII is a syntax error anyway, so one check of the whole text
    // covers every string in it.
    if (!isValidUTF8(text))
        return std::nullopt;
    try {
        return Reader(text).document();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::string> JSONValue::wireText() const {
    std::string out;
    if (!Writer().write(*this, out))
        return std::nullopt;
    return out;
}

// A uint64 above 2^53 rounds. For example, 18446744073709551615 becomes 18446744073709551616.0.
std::optional<double> JSONValue::doubleValue() const noexcept {
    if (const auto* d = std::get_if<double>(&storage_))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&storage_))
        return static_cast<double>(*i);
    if (const auto* u = std::get_if<std::uint64_t>(&storage_))
        return static_cast<double>(*u);
    return std::nullopt;
}

std::optional<std::int64_t> JSONValue::intValue() const noexcept {
    if (const auto* i = std::get_if<std::int64_t>(&storage_))
        return *i;
    if (const auto* u = std::get_if<std::uint64_t>(&storage_)) {
        // A uint64 above INT64_MAX, such as 9223372036854775808, gives nothing rather than
        // wrapping to a negative number.
        if (*u <= static_cast<std::uint64_t>(INT64_MAX))
            return static_cast<std::int64_t>(*u);
        return std::nullopt;
    }
    if (const auto* d = std::get_if<double>(&storage_))
        return wholeInt64(*d);
    return std::nullopt;
}

// Object uses std::less<>, so find takes the string_view directly without building a std::string.
const JSONValue* JSONValue::member(std::string_view key) const noexcept {
    const auto* object = objectValue();
    if (object == nullptr)
        return nullptr;
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

bool operator==(const JSONValue& a, const JSONValue& b) {
    // The kind is compared first, so int64 5 and double 5.0 are unequal, and an int64 never equals
    // a uint64.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::string:
        // Strings are compared by canonical equivalence, so a precomposed accented letter equals
        // its decomposed spelling.
        return text::canonicallyEquivalent(*a.stringValue(), *b.stringValue());
    case JSONValue::Kind::array:
        // Vector equality calls this operator on each pair of elements, so nested values are
        // compared the same way.
        return *a.arrayValue() == *b.arrayValue();
    case JSONValue::Kind::object: {
        const auto& left = *a.objectValue();
        const auto& right = *b.objectValue();
        if (left.size() != right.size())
            return false;
        for (const auto& entry : left) {
            const std::string& key = entry.first;
            const JSONValue& value = entry.second;
            // An exact byte match is tried first; the linear scan over every right-hand key runs
            // only when that fails.
            auto match = right.find(key);
            if (match == right.end()) {
                // Keys too are texts: a key in another normalization form is the same key.
                match = std::find_if(right.begin(), right.end(), [&](const auto& member) {
                    return text::canonicallyEquivalent(member.first, key);
                });
            }
            if (match == right.end() || !(match->second == value))
                return false;
        }
        return true;
    }
    default:
        // The remaining kinds compare the variant directly. For doubles this means NaN is unequal
        // even to itself, while 0.0 equals -0.0.
        return a.storage_ == b.storage_;
    }
}

} // namespace drevan
