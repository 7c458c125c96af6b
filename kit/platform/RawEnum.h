#pragma once
// Enumerations whose raw values are texts (message names, stored values). Each enumeration
// specialises RawNames with its texts in case order; the helpers below do the rest.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pelorix {

template <class E> struct RawNames; // static constexpr std::array<std::string_view, N> values

template <class E> constexpr std::string_view rawValue(E e) {
    return RawNames<E>::values[static_cast<std::size_t>(e)];
}

template <class E> constexpr std::optional<E> fromRaw(std::string_view text) {
    const auto& values = RawNames<E>::values;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == text) return static_cast<E>(i);
    return std::nullopt;
}

template <class E> constexpr auto allCases() {
    constexpr std::size_t n = RawNames<E>::values.size();
    std::array<E, n> cases{};
    for (std::size_t i = 0; i < n; ++i) cases[i] = static_cast<E>(i);
    return cases;
}

} // namespace pelorix

// Declares the raw names of an enumeration, at global scope (outside every namespace), with the
// fully qualified type: PELORIX_RAW_NAMES(pelorix::PetState, "hidden", "asleepIdle", ...).
#define PELORIX_RAW_NAMES(Type, ...)                                                                       \
    template <> struct pelorix::RawNames<Type> {                                                           \
        static constexpr auto values = std::to_array<std::string_view>({__VA_ARGS__});                     \
    }
