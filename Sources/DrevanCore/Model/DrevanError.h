#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace drevan {

// The one error type of the core library. Every case but `conflict` carries the complete sentence the
// user is shown; `conflict` carries the two timer versions and builds its sentence from them.
class DrevanError final : public std::exception {
public:
    enum class Kind {
        database,
        migration,
        invalidSettings,
        invalidQuery,
        invalidProjectLabel,
        invalidTransition,
        conflict,
    };

    static DrevanError database(std::string message) { return {Kind::database, std::move(message)}; }
    // Why the database took no write while it can still be read: what is already read stays true, and the
    // same write may succeed later, once the disk has room or the file is writable again.
    enum class WriteRefusal {
        none,
        diskFull,
        readOnly,
    };
    static DrevanError database(std::string message, WriteRefusal refusal) {
        DrevanError error(Kind::database, std::move(message));
        error.writeRefusal_ = refusal;
        return error;
    }
    static DrevanError migration(std::string message) { return {Kind::migration, std::move(message)}; }
    static DrevanError invalidSettings(std::string message) { return {Kind::invalidSettings, std::move(message)}; }
    static DrevanError invalidQuery(std::string message) { return {Kind::invalidQuery, std::move(message)}; }
    static DrevanError invalidProjectLabel(std::string message) {
        return {Kind::invalidProjectLabel, std::move(message)};
    }
    static DrevanError invalidTransition(std::string message) {
        return {Kind::invalidTransition, std::move(message)};
    }
    static DrevanError conflict(std::int64_t expected, std::int64_t actual);

    Kind kind() const noexcept { return kind_; }
    // The user-facing message; for `conflict` the sentence built from both versions.
    const std::string& errorDescription() const noexcept { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }
    // Meaningful only for `conflict`; zero otherwise.
    std::int64_t expected() const noexcept { return expected_; }
    std::int64_t actual() const noexcept { return actual_; }
    // For `database`: whether the failure was a write the disk or the file refused. Not compared by ==, which
    // compares what the user is told.
    WriteRefusal writeRefusal() const noexcept { return writeRefusal_; }

    friend bool operator==(const DrevanError& a, const DrevanError& b) noexcept {
        return a.kind_ == b.kind_ && a.description_ == b.description_ && a.expected_ == b.expected_ &&
               a.actual_ == b.actual_;
    }

private:
    DrevanError(Kind kind, std::string message) : kind_(kind), description_(std::move(message)) {}

    Kind kind_;
    std::string description_;
    std::int64_t expected_ = 0;
    std::int64_t actual_ = 0;
    WriteRefusal writeRefusal_ = WriteRefusal::none;
};

} // namespace drevan
