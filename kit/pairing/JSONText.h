#pragma once
// The one reader and writer of JSON on the wire: relay texts, HTTP bodies and partner messages.
// The reader is stricter than a plain parser: exactly one JSON object, no duplicate key at any depth
// (also when one is written with escapes), no number beyond a double's range, and each member of
// the object reduced to a string, an integer, a boolean or "other", so that callers check fields
// against a catalogue instead of walking arbitrary JSON. The writer keeps the caller's key order.
#include "platform/RawEnum.h"
#include "platform/Result.h"

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix::JSONText {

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
