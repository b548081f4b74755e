#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace drevan {

// The stored texts of an enumeration, one per case in declaration order. Each enumeration of the model
// specialises this with `static constexpr std::array<std::string_view, N> values`.
template <typename E> struct RawValues;

template <typename E>
concept HasRawValues = requires {
    RawValues<E>::values;
};

// The stored text of a case. Never throws.
template <HasRawValues E> constexpr std::string_view rawValue(E value) noexcept {
    return RawValues<E>::values[static_cast<std::size_t>(value)];
}

// The case whose stored text equals `text` exactly (case-sensitive, no trimming); nullopt for any other
// text. Never throws.
template <HasRawValues E> constexpr std::optional<E> fromRawValue(std::string_view text) noexcept {
    const auto& values = RawValues<E>::values;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == text)
            return static_cast<E>(i);
    return std::nullopt;
}

// Every case in declaration order.
template <HasRawValues E> constexpr auto allCasesOf() noexcept {
    std::array<E, RawValues<E>::values.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

} // namespace drevan
