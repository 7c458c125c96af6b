/*
 * Turns nlohmann trees into compact JSON text and back, and reads single values out of a tree with
 * their type checked first. Writing is a recursive walk that appends to one string: numbers go to
 * the platform's number writers, keys and texts to one escaping helper after a UTF-8 check or
 * repair. A refusal at a deep level is passed up through its callers to writeJson, which drops the
 * half-written text, so the caller gets a whole text or none. The readers answer a value of the
 * wrong kind with an absent result or a null pointer.
 */
#include "platform/JsonText.h"

#include "platform/NumberText.h"
#include "platform/Utf.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace pelorix::jsonText {

namespace {

// Expects valid UTF-8, which its callers check or restore first. It can work byte by byte because
// the bytes of a multi-byte character are all 0x80 or above, so none matches a case or the control
// test, and they pass unchanged.
void appendEscaped(std::string& out, std::string_view text, ControlEscapes controls) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where plain char is signed, a byte such as 0xC3 would be negative and pass for a control
        // below 0x20.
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
    // Valid text is escaped straight from the caller's view; only ill-formed text pays for the
    // trip through scalars and back that repairs it.
    if (utf::isValidUtf8(text))
        appendEscaped(out, text, controls);
    else
        appendEscaped(out, utf::fromScalars(utf::toScalars(text)), controls);
}

std::string quoted(std::string_view text, ControlEscapes controls) {
    std::string out;
    appendQuoted(out, text, controls);
    return out;
}

bool appendString(std::string& out, std::string_view text) {
    // Checked before the first append, so a refused text leaves the output untouched.
    if (!utf::isValidUtf8(text)) return false;
    appendEscaped(out, text, ControlEscapes::letters);
    return true;
}

namespace {

bool appendText(std::string& out, std::string_view text, IllFormed texts) {
    if (texts == IllFormed::refuse) return appendString(out, text);
    appendQuoted(out, text);
    return true;
}

// `depth` is the number of containers around this value. On false the output may already hold an
// opening bracket and earlier elements, so a caller must discard it.
bool append(std::string& out, const nlohmann::json& value, IllFormed texts, std::size_t depth) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::null:
        out += "null";
        return true;
    case Type::boolean:
        // get_ref throws when the requested type does not fit the stored one; each case asks for
        // the type its label has just established.
        out += value.get_ref<const bool&>() ? "true" : "false";
        return true;
    case Type::number_integer:
        platform::appendInteger(out, value.get_ref<const std::int64_t&>());
        return true;
    case Type::number_unsigned:
        platform::appendUnsigned(out, value.get_ref<const std::uint64_t&>());
        return true;
    case Type::number_float: {
        const double number = value.get_ref<const double&>();
        // The number writer would spell these as NaN or Infinity, which JSON does not have.
        if (!std::isfinite(number)) return false;
        platform::appendNumber(out, number);
        return true;
    }
    case Type::string:
        return appendText(out, value.get_ref<const std::string&>(), texts);
    case Type::array: {
        // The outermost container has depth 0, so 512 nested levels are written and the 513th, at
        // depth 512, is refused. Scalars are not tested, so the innermost permitted container can
        // still hold them.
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
            // Keys follow the same policy as values: under `refuse`, one ill-formed key makes the
            // whole tree unwritable.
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
    // Nesting starts at 0, and the partial text is dropped on failure.
    if (!append(out, value, texts, 0)) return std::nullopt;
    return out;
}

std::optional<nlohmann::json> parseJson(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    // The null argument means no parser callback, and false turns exceptions off: a syntax error
    // or trailing text then yields a discarded value, tested next.
    nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<double> finiteNumber(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    double number = 0;
    // Unsigned is asked first because is_number_integer() holds for it too, and 2^63 read as
    // signed would come out negative. Integers beyond 2^53 may be rounded: 2^53 + 1 becomes 2^53.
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

// Floats are tested and converted here, so 3.0 gives 3 and 3.5 none; integers go to integerNumber,
// and other kinds come back from it absent.
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_float()) {
        const double number = value.get_ref<const double&>();
        // 2^63 is the first double above every signed 64-bit integer.
        if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
        // The lower bound is inclusive because -2^63 itself fits, the upper one exclusive because
        // 2^63 does not. The cast below is undefined outside this range.
        if (number < -9223372036854775808.0 || number >= 9223372036854775808.0) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return integerNumber(value);
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto& map = object.get_ref<const nlohmann::json::object_t&>();
    // The pointer returned refers into the caller's tree, so it is good only while that object
    // lives and the member is not removed.
    const auto found = map.find(std::string(key));
    return found == map.end() ? nullptr : &found->second;
}

const nlohmann::json* member(const nlohmann::json* object, std::string_view key) {
    return object ? member(*object, key) : nullptr;
}

const nlohmann::json* optionalMember(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* found = member(object, key);
    return found && !found->is_null() ? found : nullptr;
}

} // namespace pelorix::jsonText
