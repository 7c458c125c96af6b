#include "platform/JsonText.h"

#include "platform/NumberText.h"
#include "platform/Utf.h"

#include <charconv>
#include <cmath>

namespace pelorix::jsonText {

namespace {

template <class Int> void appendInteger(std::string& out, Int value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

bool appendString(std::string& out, std::string_view text) {
    if (!utf::isValidUtf8(text)) return false;
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return true;
}

namespace {

bool append(std::string& out, const nlohmann::json& value, std::size_t depth) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::null:
        out += "null";
        return true;
    case Type::boolean:
        out += value.get_ref<const bool&>() ? "true" : "false";
        return true;
    case Type::number_integer:
        appendInteger(out, value.get_ref<const std::int64_t&>());
        return true;
    case Type::number_unsigned:
        appendInteger(out, value.get_ref<const std::uint64_t&>());
        return true;
    case Type::number_float: {
        const double number = value.get_ref<const double&>();
        if (!std::isfinite(number)) return false;
        platform::appendNumber(out, number);
        return true;
    }
    case Type::string:
        return appendString(out, value.get_ref<const std::string&>());
    case Type::array: {
        if (depth == maxWriteDepth) return false;
        out += '[';
        bool first = true;
        for (const auto& element : value.get_ref<const nlohmann::json::array_t&>()) {
            if (!first) out += ',';
            first = false;
            if (!append(out, element, depth + 1)) return false;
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
            if (!appendString(out, key)) return false;
            out += ':';
            if (!append(out, element, depth + 1)) return false;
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

std::optional<std::string> writeJson(const nlohmann::json& value) {
    std::string out;
    if (!append(out, value, 0)) return std::nullopt;
    return out;
}

std::optional<nlohmann::json> parseJson(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<double> finiteNumber(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    double number = 0;
    if (value.is_number_integer() && !value.is_number_unsigned())
        number = static_cast<double>(value.get_ref<const std::int64_t&>());
    else if (value.is_number_unsigned())
        number = static_cast<double>(value.get_ref<const std::uint64_t&>());
    else
        number = value.get_ref<const double&>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<std::int64_t> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get_ref<const std::uint64_t&>();
        if (number > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get_ref<const std::int64_t&>();
    if (value.is_number_float()) {
        const double number = value.get_ref<const double&>();
        // 2^63 is the first double above every signed 64-bit integer.
        if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
        if (number < -9223372036854775808.0 || number >= 9223372036854775808.0) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto& map = object.get_ref<const nlohmann::json::object_t&>();
    const auto found = map.find(std::string(key));
    return found == map.end() ? nullptr : &found->second;
}

const nlohmann::json* memberUnlessNull(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* found = member(object, key);
    return found && !found->is_null() ? found : nullptr;
}

} // namespace pelorix::jsonText
