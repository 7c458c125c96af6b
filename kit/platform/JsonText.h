#pragma once
// JSON text as the framework writes and reads it. Written by our own writer so that whole numbers
// stay whole ("1", never "1.0"), doubles take the scripts' shortest form and no text depends on the
// process locale; read with nlohmann, without exceptions, with every value type-checked by callers.
// Only the forward declaration is included here: a file that looks inside a value includes
// <nlohmann/json.hpp> itself.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::jsonText {

// Arrays and objects nested deeper than this are not written: the writer recurses once per level.
inline constexpr std::size_t maxWriteDepth = 512;

// What the writers do with a text that is not UTF-8: refuse to write it, or write each ill-formed
// byte as U+FFFD so that the result is always valid JSON.
enum class IllFormed { refuse, mend };

// The compact text of a JSON value, keys in byte order. Absent when the value cannot be written as
// JSON: a text that is not UTF-8 (unless mended), a floating-point number that is not finite, or
// arrays and objects nested more than maxWriteDepth levels deep.
std::optional<std::string> writeJson(const nlohmann::json& value, IllFormed texts = IllFormed::refuse);

// Parses bytes into a JSON value, or absent for anything that is not exactly one JSON text. A NUL
// byte is refused: the parser would take it for the end of the input and ignore what follows.
std::optional<nlohmann::json> parseJson(std::string_view bytes);

// How backspace and form feed are escaped in a string literal: with the letter escapes \b and \f, as
// the scripts' JSON.stringify writes them, or as \u0008 and \u000c like every other control.
enum class ControlEscapes { letters, hex };

// A text as a JSON string literal: the quotation mark and the backslash escaped; tab, line feed and
// carriage return as \t, \n and \r; backspace and form feed as `controls` says; every other character
// below U+0020 as \u00XX with lower-case digits; everything else (the solidus, U+007F and all
// non-ASCII characters) as itself. Each ill-formed UTF-8 byte is written as U+FFFD.
void appendQuoted(std::string& out, std::string_view text, ControlEscapes controls = ControlEscapes::letters);
std::string quoted(std::string_view text, ControlEscapes controls = ControlEscapes::letters);
// The same with letter escapes, but false, and nothing written, when the text is not UTF-8.
bool appendString(std::string& out, std::string_view text);

// A JSON number (never a truth value) with a finite value; absent for a null pointer too.
std::optional<double> finiteNumber(const nlohmann::json& value);
std::optional<double> finiteNumber(const nlohmann::json* value);

// A JSON number whose value is a whole number that fits a signed 64-bit integer (1 and 1.0 alike).
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value);
// A JSON integer, written without fraction or exponent, that fits a signed 64-bit integer; 1.0 is
// none. The pointer form answers none for a null pointer.
std::optional<std::int64_t> integerNumber(const nlohmann::json& value);
std::optional<std::int64_t> integerNumber(const nlohmann::json* value);

// Member of an object, or null when the value is no object or has none (never inserts, never
// throws). The pointer form answers null for a null object, so lookups chain.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key);
const nlohmann::json* member(const nlohmann::json* object, std::string_view key);
// An optional member: one whose value is null counts as none, as readers of optional keys take it.
const nlohmann::json* optionalMember(const nlohmann::json& object, std::string_view key);

} // namespace pelorix::jsonText
