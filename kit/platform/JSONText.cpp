/*
 * Writes JSON text and reads it back under strict rules. On the writing side, writeJson() walks a
 * value recursively while write() joins flat pairs, and both escape their strings through
 * appendEscaped(). On the reading side, document() checks the bytes in a fixed order (encoding,
 * depth, grammar, keys, then the top-level type), and object() reduces each member of the result
 * to a flat value. Between the two sit small readers that take a number or a member out of a value
 * and answer with nothing when it does not fit. No state is shared between calls.
 */
#include "platform/JSONText.h"

#include "platform/NumberText.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace pelorix::JSONText {

namespace {

void appendEscaped(std::string& out, std::string_view text, ControlEscapes controls) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Plain char may be signed; a byte such as 0xC3 would then be negative and wrongly pass
        // the test for below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\b':
            if (controls == ControlEscapes::hex) break;
            out += "\\b";
            continue;
        case '\f':
            if (controls == ControlEscapes::hex) break;
            out += "\\f";
            continue;
        default:
            break;
        }
        if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

void appendQuoted(std::string& out, std::string_view text, ControlEscapes controls) {
    // Ill-formed text is repaired by a round trip through scalars instead of being refused, so
    // there is no failure to report; valid text skips that copy.
    if (Utf::isValidUtf8(text))
        appendEscaped(out, text, controls);
    else
        appendEscaped(out, Utf::fromScalars(Utf::toScalars(text)), controls);
}

std::string quoted(std::string_view text, ControlEscapes controls) {
    std::string out;
    appendQuoted(out, text, controls);
    return out;
}

bool appendString(std::string& out, std::string_view text) {
    // Tested before anything is appended, so a refusal leaves `out` as it was.
    if (!Utf::isValidUtf8(text)) return false;
    appendEscaped(out, text, ControlEscapes::letters);
    return true;
}

namespace {

// Applies one policy to keys and string values alike: `refuse` passes the failure up, otherwise
// the text is repaired and the answer is true.
bool appendText(std::string& out, std::string_view text, IllFormed texts) {
    if (texts == IllFormed::refuse) return appendString(out, text);
    appendQuoted(out, text);
    return true;
}

// A false answer at one level ends the whole walk and leaves half-written text in `out`, so the
// caller must discard it. `depth` is the number of containers already open around the value.
bool append(std::string& out, const nlohmann::json& value, IllFormed texts, std::size_t depth) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::null:
        out += "null";
        return true;
    case Type::boolean:
        out += value.get_ref<const bool&>() ? "true" : "false";
        return true;
    case Type::number_integer:
        NumberText::appendInteger(out, value.get_ref<const std::int64_t&>());
        return true;
    case Type::number_unsigned:
        NumberText::appendUnsigned(out, value.get_ref<const std::uint64_t&>());
        return true;
    case Type::number_float: {
        const double number = value.get_ref<const double&>();
        // JSON has no spelling for NaN or infinity, so one such number refuses the whole value.
        if (!std::isfinite(number)) return false;
        NumberText::appendNumber(out, number);
        return true;
    }
    case Type::string:
        return appendText(out, value.get_ref<const std::string&>(), texts);
    case Type::array: {
        // Only containers count, and the test comes before one is opened: with a limit of 2, [[1]]
        // is written and [[[1]]] is refused. This also bounds the recursion.
        if (depth == maxWriteDepth) return false;
        out += '[';
        bool first = true;
        for (const auto& element : value.get_ref<const nlohmann::json::array_t&>()) {
            if (!first) out += ',';
            first = false;
            if (!append(out, element, texts, depth + 1)) return false;
        }
        out += ']';
        return true;
    }
    case Type::object: {
        // The object's map keeps its keys in byte order already.
        if (depth == maxWriteDepth) return false;
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value.get_ref<const nlohmann::json::object_t&>()) {
            if (!first) out += ',';
            first = false;
            if (!appendText(out, key, texts)) return false;
            out += ':';
            if (!append(out, element, texts, depth + 1)) return false;
        }
        out += '}';
        return true;
    }
    case Type::binary:
    case Type::discarded:
        return false;
    }
    return false;
}

} // namespace

std::optional<std::string> writeJson(const nlohmann::json& value, IllFormed texts) {
    std::string out;
    if (!append(out, value, texts, 0)) return std::nullopt;
    return out;
}

std::optional<nlohmann::json> parseJson(std::string_view bytes) {
    // The parser takes a NUL byte as the end of its input, so without this test {} followed by a
    // NUL and stray text would read as {}.
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    // The last argument turns exceptions off; a syntax error comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<double> finiteNumber(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    double number = 0;
    // Unsigned is asked first because is_number_integer() holds for it too, and 2^63 read as
    // signed would turn negative. Integers beyond 2^53 may be rounded by the conversion.
    if (value.is_number_unsigned())
        number = static_cast<double>(value.get_ref<const std::uint64_t&>());
    else if (value.is_number_integer())
        number = static_cast<double>(value.get_ref<const std::int64_t&>());
    else
        number = value.get_ref<const double&>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<double> finiteNumber(const nlohmann::json* value) {
    return value ? finiteNumber(*value) : std::nullopt;
}

std::optional<std::int64_t> integerNumber(const nlohmann::json& value) {
    // An unsigned value is stored apart from the signed ones, and is_number_integer() holds for both:
    // it is asked first, so that 2^63 and more are refused instead of wrapping around.
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get_ref<const std::uint64_t&>();
        if (number > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get_ref<const std::int64_t&>();
    return std::nullopt;
}

std::optional<std::int64_t> integerNumber(const nlohmann::json* value) {
    return value ? integerNumber(*value) : std::nullopt;
}

std::optional<std::int64_t> wholeNumber(const nlohmann::json& value) {
    // 3.0 and 1e3 are parsed as floats yet count as whole; 3.5 does not.
    if (value.is_number_float()) {
        const double number = value.get_ref<const double&>();
        // 2^63 is the first double above every signed 64-bit integer.
        if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
        // The lower bound is included because -2^63 is itself a valid integer. The test must
        // precede the cast, which is undefined for a double out of range.
        if (number < -9223372036854775808.0 || number >= 9223372036854775808.0) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return integerNumber(value);
}

// The answer points into `object`, so it must not outlive that value or the member. A missing key
// and a value that is no object both give a null pointer.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto& map = object.get_ref<const nlohmann::json::object_t&>();
    const auto found = map.find(std::string(key));
    return found == map.end() ? nullptr : &found->second;
}

const nlohmann::json* member(const nlohmann::json* object, std::string_view key) {
    return object ? member(*object, key) : nullptr;
}

// An explicit null reads the same as an absent key; member() keeps the two apart.
const nlohmann::json* optionalMember(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* found = member(object, key);
    return found && !found->is_null() ? found : nullptr;
}

// The wire.

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Whether brackets and braces outside strings nest deeper than maxDepth. The parser would manage
// any depth, but no caller means one this deep and the walk keeps memory in bounds.
bool tooDeep(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose its brackets to the count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // This walk runs before the parser, so a stray closer is possible; the guard above
            // keeps the unsigned depth from wrapping.
            --depth;
        }
    }
    return false;
}

// The text of the string literal text[open..close], escapes resolved.
std::optional<std::string> keyText(std::string_view literal) {
    if (literal.find('\\') == std::string_view::npos) return std::string(literal.substr(1, literal.size() - 2));
    const auto parsed = parseJson(literal);
    if (!parsed || !parsed->is_string()) return std::nullopt;
    return parsed->get<std::string>();
}

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The parser keeps the last of equal keys; a partner must not be able to say one thing to one
// reader and another to the next, so equal keys in one object refuse the whole text. With
// asciiKeys, a key beyond ASCII refuses it too. Runs on text the parser has accepted.
bool hasBadKey(std::string_view text, bool asciiKeys) {
    // One entry for each open container. Keys are held per object, so {"a":{"a":1}} has no
    // duplicate.
    struct Level {
        bool object = false;
        bool expectKey = false;
        std::set<std::string> keys;
    };
    std::vector<Level> levels;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            std::size_t close = i + 1;
            while (close < text.size() && text[close] != '"')
                close += text[close] == '\\' ? 2 : 1;
            if (close >= text.size()) return true; // cannot happen in parsed text; refuse all the same
            // expectKey tells keys from values: an opening brace or a comma in an object sets it,
            // and reading the key clears it. In {"a":"a"} the second string is not compared.
            if (!levels.empty() && levels.back().object && levels.back().expectKey) {
                auto key = keyText(text.substr(i, close - i + 1));
                if (!key || (asciiKeys && !isASCII(*key))) return true;
                if (!levels.back().keys.insert(std::move(*key)).second) return true;
                levels.back().expectKey = false;
            }
            i = close;
        } else if (c == ',') {
            if (!levels.empty() && levels.back().object) levels.back().expectKey = true;
        } else if (c == '{') {
            levels.push_back(Level{true, true, {}});
        } else if (c == '[') {
            // An array's level covers the object around it, so the comma in {"a":["b","b"]} does
            // not announce a key.
            levels.push_back(Level{});
        } else if ((c == '}' || c == ']') && !levels.empty()) {
            levels.pop_back();
        }
    }
    return false;
}

// Integers the parser kept as integers are judged by their exact value, so nothing near 2^53 is
// rounded into range; numbers written with a fraction or an exponent are judged as doubles.
Value reduce(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::string:
        return value.get<std::string>();
    case Type::boolean:
        return value.get<bool>();
    case Type::number_integer: {
        const auto number = value.get<std::int64_t>();
        if (number >= -maxSafe && number <= maxSafe) return number;
        return Other{};
    }
    case Type::number_unsigned: {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(maxSafe)) return static_cast<std::int64_t>(number);
        return Other{};
    }
    case Type::number_float: {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::round(number) && std::fabs(number) <= static_cast<double>(maxSafe))
            return static_cast<std::int64_t>(number); // -0 becomes the integer 0
        return Other{};
    }
    // Null, arrays and objects keep their key but lose their content.
    default:
        return Other{};
    }
}

void appendValue(std::string& out, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        out += quote(*text);
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        NumberText::appendInteger(out, *number);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        out += *flag ? "true" : "false";
    } else {
        // Other holds no content, so what reduce() could not represent, such as an array or an
        // oversized number, is written as null.
        out += "null";
    }
}

} // namespace

namespace {

// Integers beyond 2^53 may lose exactness here. The recursion is bounded because document() has
// already checked the depth.
void toDoubles(nlohmann::json& value) {
    if (value.is_number_integer() || value.is_number_unsigned())
        value = value.get<double>();
    else if (value.is_structured())
        for (auto& inner : value)
            toDoubles(inner);
}

} // namespace

Result<nlohmann::json, ParseFailure> document(std::string_view bytes, const Limits& limits) {
    if (!Utf::isValidUtf8(bytes)) return fail(ParseFailure::notUTF8);
    std::string_view text = bytes;
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    // Only one mark is dropped; the parser would skip a second one itself.
    if (text.starts_with(byteOrderMark) || tooDeep(text, limits.depth)) return fail(ParseFailure::notJSON);
    // The parser refuses a number beyond a double's range ("1e400") at any depth itself, and a
    // NUL byte, which is never valid outside a string and never unescaped inside one.
    auto parsed = parseJson(text);
    if (!parsed) return fail(ParseFailure::notJSON);
    // Comes after the parser, because hasBadKey() counts on well-formed text, and before the type
    // test: [{"a":1,"a":2}] reports notJSON, while [1] reports notObject.
    if (hasBadKey(text, limits.asciiKeys)) return fail(ParseFailure::notJSON);
    if (!parsed->is_object()) return fail(ParseFailure::notObject);
    if (limits.doubles) toDoubles(*parsed);
    return std::move(*parsed);
}

Result<Object, ParseFailure> object(std::string_view bytes) {
    auto parsed = document(bytes, Limits{});
    if (!parsed) return fail(parsed.problem());
    Object out;
    // Equal keys were refused by document(), so none is dropped here. Only the top level is kept:
    // {"a":[1]} maps a to Other.
    for (const auto& [key, value] : parsed->items())
        out.emplace(key, reduce(value));
    return out;
}

Result<Object, ParseFailure> object(std::span<const std::uint8_t> bytes) {
    return object(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Members follow the order of `pairs`, and equal keys are not looked for. Ill-formed text is
// repaired, so there is no failure to report.
std::string write(const Pairs& pairs) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : pairs) {
        if (!first) out += ',';
        first = false;
        out += quote(key);
        out += ':';
        appendValue(out, value);
    }
    out += '}';
    return out;
}

std::string quote(std::string_view text) {
    return quoted(text);
}

} // namespace pelorix::JSONText
