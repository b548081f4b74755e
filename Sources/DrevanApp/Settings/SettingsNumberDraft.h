#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace drevan {

// A closed range of whole numbers, both bounds allowed.
struct SettingsRange final {
    std::int64_t lower = 0;
    std::int64_t upper = 0;

    bool contains(std::int64_t value) const noexcept { return lower <= value && value <= upper; }
    friend bool operator==(const SettingsRange&, const SettingsRange&) = default;
};

// What a settings number field holds while the user types: the text exactly as typed and the message under
// it. A half-typed or wrong entry never reaches the setting; only a whole number inside the range is saved.
struct SettingsNumberDraft final {
    QString text;
    std::optional<QString> error;

    using Save = std::function<void(std::int64_t)>;

    // Checks the text against the range: a valid number clears the error and is passed to `save` (once);
    // anything else sets the range's message and saves nothing.
    void commit(SettingsRange range, const Save& save);

    // A step button: +1 or -1 from the typed number. A step past a bound does nothing at all; a text that is
    // not a number inside the range is committed unchanged, so its message shows and the text stays.
    void step(int change, SettingsRange range, const Save& save);

    // The trimmed text read as a base-10 whole number: one optional sign, then ASCII digits only, within the
    // signed 64-bit range.
    static std::optional<std::int64_t> parse(const QString& text);

    // "Enter a whole number from 1 to 1440."
    static QString message(SettingsRange range);

    friend bool operator==(const SettingsNumberDraft&, const SettingsNumberDraft&) = default;
};

} // namespace drevan
