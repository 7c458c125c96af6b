#pragma once
// JSON text: the one reader and writer of JSON in the framework.
//
// Every JSON the framework writes goes through its own writer so that whole numbers stay whole ("1",
// never "1.0"), doubles take the scripts' shortest form and no text depends on the process locale;
// trees are read with nlohmann, without exceptions, with every value type-checked by callers.
//
// The wire's texts (relay texts, HTTP bodies and partner messages) are read more strictly than a
// plain parser does: exactly one JSON object, no duplicate key at any depth (also when one is
// written with escapes), no number beyond a double's range, and each member of the object reduced
// to a string, an integer, a boolean or "other", so that callers check fields against a catalogue
// instead of walking arbitrary JSON. The wire's writer keeps the caller's key order.
//
// Only the forward declaration is included here: a file that looks inside a value includes
// <nlohmann/json.hpp> itself.
#include "platform/RawEnum.h"
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix::JSONText {

// Trees, as the framework writes and reads its files and messages.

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

// The wire: exactly one object, read strictly.

// 2^53 - 1, the largest integer a double holds exactly, and so the largest a partner can mean.
inline constexpr std::int64_t maxSafe = 9007199254740991;

// Deeper nesting is refused. No text within the callers' byte limits (2304 bytes at most) can nest
// deeper than half its length, so every text a caller accepts is read in full.
inline constexpr std::size_t maxDepth = 2048;

// Null, an array, an object, a number with a fraction, or an integer beyond plus or minus maxSafe.
struct Other {
    friend bool operator==(const Other&, const Other&) = default;
};

// One member value of the top-level object, as read.
using Value = std::variant<std::string, std::int64_t, bool, Other>;

using Object = std::map<std::string, Value>;
using Pairs = std::vector<std::pair<std::string, Value>>;

enum class ParseFailure {
    notUTF8,   // the bytes are not valid UTF-8
    notJSON,   // not valid JSON, too deep, a number out of range, a duplicate key or a refused one
    notObject, // valid JSON whose top-level value is not an object
};

Result<Object, ParseFailure> object(std::string_view bytes);
Result<Object, ParseFailure> object(std::span<const std::uint8_t> bytes);

// How strictly a whole document is read. The defaults are the wire's; readers of other files
// (signed packs) set a shallower nesting and keys of ASCII only, and take numbers as doubles.
struct Limits {
    std::size_t depth = maxDepth; // containers nested, the top-level one counted
    bool asciiKeys = false;       // refuse a key holding any character beyond U+007F, escaped or not
    bool doubles = false;         // every number a double, integers beyond maxSafe included
};

// The whole document, checked like object() (one object, no duplicate key at any depth) and under
// the limits, kept as a tree. Numbers stay as the parser read them unless `doubles` is set. A
// caller includes <nlohmann/json.hpp> to use it.
Result<nlohmann::json, ParseFailure> document(std::string_view bytes, const Limits& limits);

// Compact text of one object with the pairs in the given order; equal keys are all written.
std::string write(const Pairs& pairs);

// The text as a JSON string literal: the two-character escapes, \u00XX for the other controls,
// everything else (the slash, U+007F and all non-ASCII characters too) as itself. Ill-formed UTF-8
// is written as U+FFFD, so the result is always valid JSON.
std::string quote(std::string_view text);

} // namespace pelorix::JSONText

PELORIX_RAW_NAMES(pelorix::JSONText::ParseFailure, "notUTF8", "notJSON", "notObject");
