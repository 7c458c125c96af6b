#pragma once
// JSON text as the framework writes and reads it. Written by our own writer so that whole numbers
// stay whole ("1", never "1.0"), doubles take the scripts' shortest form and no text depends on the
// process locale; read with nlohmann, without exceptions, with every value type-checked by callers.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::jsonText {

// Arrays and objects nested deeper than this are not written: the writer recurses once per level.
inline constexpr std::size_t maxWriteDepth = 512;

// The compact text of a JSON value, keys in byte order. Absent when the value cannot be written as
// JSON: a text that is not UTF-8, a floating-point number that is not finite, or arrays and objects
// nested more than maxWriteDepth levels deep.
std::optional<std::string> writeJson(const nlohmann::json& value);

// Parses bytes into a JSON value, or absent for anything that is not exactly one JSON text. A NUL
// byte is refused: the parser would take it for the end of the input and ignore what follows.
std::optional<nlohmann::json> parseJson(std::string_view bytes);

// A text as a JSON string, escaped as the scripts' JSON.stringify does. False, and nothing written,
// when the text is not UTF-8.
bool appendString(std::string& out, std::string_view text);

// A JSON number (never a truth value) with a finite value.
std::optional<double> finiteNumber(const nlohmann::json& value);

// A JSON number whose value is a whole number that fits a signed 64-bit integer (1 and 1.0 alike).
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value);

// Member of an object, or null when the object has none (never inserts, never throws).
const nlohmann::json* member(const nlohmann::json& object, std::string_view key);
// The same, a member whose value is null counting as none.
const nlohmann::json* memberUnlessNull(const nlohmann::json& object, std::string_view key);

} // namespace pelorix::jsonText
