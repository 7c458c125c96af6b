/*
 * Holds the JSON-like values that steps are made of, and moves them between JSON, plain text,
 * numbers and hashes. Decoding parses the bytes and then copies the parsed tree, giving up as a
 * whole if any part cannot be taken. Writing walks the tree recursively into one shared string.
 * The typed getters never convert; conversion to a number goes through coerced, which hands
 * strings to hand-written decimal and hex readers where NaN means the text is no number.
 */
#include "life/Value.h"

#include "platform/JSONText.h"
#include "platform/NumberText.h"
#include "platform/Numeric.h"
#include "platform/ScriptSpace.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace pelorix::Brain::Reactions {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds ASCII letters of the first text only, so the second must already be in lower case.
bool equalsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// Digits of an exponent, saturated far beyond any double's range.
std::optional<long> exponentDigits(std::string_view text, std::size_t& i) {
    long value = 0;
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) {
        // Past the limit the value stops growing but the digits are still consumed, so the
        // callers' check that the whole text was read keeps working. "12345678" stays at 1234567.
        if (value < 1000000) value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == start) return std::nullopt;
    return value;
}

// The optional sign and the digits after an exponent's letter; absent when no digit follows.
std::optional<long> signedExponent(std::string_view text, std::size_t& i) {
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    auto digits = exponentDigits(text, i);
    if (!digits) return std::nullopt;
    return negative ? -*digits : *digits;
}

// Reads what follows "0x" as a whole mantissa times a power of two. "1.8p1" gives mantissa 24 and
// exponent -4 + 1 = -3, which is 3.
double readHex(std::string_view text) {
    std::uint64_t mantissa = 0;
    long exponent = 0;
    bool sticky = false;
    bool any = false;
    std::size_t i = 0;
    auto take = [&](int d, bool fraction) {
        any = true;
        // A digit is taken while the top eight bits are clear, so the multiplication by 16 cannot
        // overflow. After that a dropped whole digit raises the exponent by 4, while a dropped
        // fraction digit changes no scale; either is remembered in sticky if it was not zero.
        if ((mantissa >> 56) == 0) {
            mantissa = mantissa * 16 + static_cast<std::uint64_t>(d);
            if (fraction) exponent -= 4;
        } else {
            if (!fraction) exponent += 4;
            if (d != 0) sticky = true;
        }
    };
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) take(hexDigit(text[i]), false);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && hexDigit(text[i]) >= 0; ++i) take(hexDigit(text[i]), true);
    }
    if (!any) return quietNaN;
    if (i < text.size() && (text[i] == 'p' || text[i] == 'P')) {
        // The index is passed by reference, so it comes back standing after the exponent for the
        // check of the full length below.
        auto power = signedExponent(text, ++i);
        if (!power) return quietNaN;
        exponent += *power;
    }
    if (i != text.size()) return quietNaN;
    if (mantissa == 0) return 0;
    // The mantissa is a nonzero number below 2^60 here, so these bounds lie well outside a
    // double's range. They also keep the exponent small enough for the cast to int.
    if (exponent > 5000) return positiveInfinity;
    if (exponent < -5000) return 0;
    // The mantissa may hold more bits than a double keeps. Setting its lowest bit for dropped
    // digits lets a value just above a halfway point round up instead of being taken for an exact
    // tie.
    return std::ldexp(static_cast<double>(mantissa | (sticky ? 1u : 0u)), static_cast<int>(exponent));
}

// Expects the sign to be gone already, so a second sign gives NaN. Digits may be missing on one
// side of the point but not on both: ".5" and "5." are read, "." is not.
double readDecimal(std::string_view text) {
    std::size_t i = 0;
    const std::size_t wholeStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    std::string_view whole = text.substr(wholeStart, i - wholeStart);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t start = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        fraction = text.substr(start, i - start);
    }
    if (whole.empty() && fraction.empty()) return quietNaN;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        auto power = signedExponent(text, ++i);
        if (!power) return quietNaN;
        exponent = *power;
    }
    if (i != text.size()) return quietNaN;
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    bool zero = true;
    for (char c : whole) zero = zero && c == '0';
    for (char c : fraction) zero = zero && c == '0';
    // Zero is settled before the exponent is looked at; otherwise "0e9999999" would come out as
    // infinity.
    if (zero) return 0;
    // An exponent this large may have been saturated and no longer be the written one, so it is
    // decided here and not passed on.
    if (exponent >= 1000000) return positiveInfinity;
    if (exponent <= -1000000) return 0;
    // Rewritten in the JSON number grammar, which the platform reads without the process locale.
    std::string canonical(whole.empty() ? std::string_view("0") : whole);
    // JSON allows neither a bare point nor leading zeros, so ".5e3" becomes "0.5e3" and "007."
    // becomes "7".
    if (!fraction.empty()) {
        canonical += '.';
        canonical += fraction;
    }
    if (exponent != 0) {
        canonical += 'e';
        canonical += std::to_string(exponent);
    }
    // The grammar is already checked, so an empty answer is taken as a number too large to hold.
    return NumberText::readCheckedDecimal(canonical).value_or(positiveInfinity);
}

// Written into a value the caller owns: GCC 12 takes the payload of a returned optional value for
// uninitialised.
bool convert(const nlohmann::json& json, int depth, Value& out) {
    // The outermost value is at depth 0 and each array or object adds one. Going past the limit
    // fails the whole conversion, which also bounds the recursion.
    if (depth > Value::maxDepth) return false;
    switch (json.type()) {
    case nlohmann::json::value_t::null:
        out = Value();
        return true;
    case nlohmann::json::value_t::boolean:
        out = Value(json.get<bool>());
        return true;
    case nlohmann::json::value_t::number_integer:
        // Every number is kept as a double, so integers beyond 2^53 can lose their last digits.
        out = Value(static_cast<double>(json.get<std::int64_t>()));
        return true;
    case nlohmann::json::value_t::number_unsigned:
        out = Value(static_cast<double>(json.get<std::uint64_t>()));
        return true;
    case nlohmann::json::value_t::number_float:
        out = Value(json.get<double>());
        return true;
    case nlohmann::json::value_t::string:
        out = Value(json.get_ref<const std::string&>());
        return true;
    case nlohmann::json::value_t::array: {
        // The elements are filled in a local array that is moved out at the end, so a failure
        // inside leaves out untouched. Objects are built the same way.
        Value::Array array(json.size());
        for (std::size_t i = 0; i < array.size(); ++i)
            if (!convert(json[i], depth + 1, array[i])) return false;
        out = Value(std::move(array));
        return true;
    }
    case nlohmann::json::value_t::object: {
        Value::Object object;
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!convert(it.value(), depth + 1, object[it.key()])) return false;
        out = Value(std::move(object));
        return true;
    }
    // The library's remaining types, binary and discarded, have no counterpart here.
    default:
        return false;
    }
}

// Follows the way JavaScript turns values into strings: arrays are joined by commas without
// brackets, and a null inside one is left empty. [1, null, [2, 3]] becomes "1,,2,3", while a null
// on its own is "null".
void appendText(std::string& out, const Value& value) {
    switch (value.kind()) {
    case Value::Kind::null:
        out += "null";
        return;
    case Value::Kind::boolean:
        out += *value.boolean() ? "true" : "false";
        return;
    case Value::Kind::number:
        NumberText::appendScriptNumber(out, *value.number());
        return;
    case Value::Kind::string:
        out += *value.string();
        return;
    case Value::Kind::array: {
        bool first = true;
        for (const Value& element : *value.array()) {
            if (!first) out += ',';
            first = false;
            if (!element.isNull()) appendText(out, element);
        }
        return;
    }
    case Value::Kind::object:
        out += "[object Object]";
        return;
    }
}

void appendJson(std::string& out, const Value& value, JSONText::ControlEscapes controls) {
    switch (value.kind()) {
    case Value::Kind::null:
    case Value::Kind::boolean:
        // Written as their texts.
        appendText(out, value);
        return;
    case Value::Kind::number: {
        // JSON has no form for NaN or the infinities, so they are written as null and read back as
        // null, not as numbers.
        const double n = *value.number();
        if (std::isfinite(n))
            NumberText::appendScriptNumber(out, n);
        else
            out += "null";
        return;
    }
    case Value::Kind::string:
        JSONText::appendQuoted(out, *value.string(), controls);
        return;
    case Value::Kind::array: {
        out += '[';
        bool first = true;
        for (const Value& element : *value.array()) {
            if (!first) out += ',';
            first = false;
            appendJson(out, element, controls);
        }
        out += ']';
        return;
    }
    case Value::Kind::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : *value.object()) {
            if (!first) out += ',';
            first = false;
            JSONText::appendQuoted(out, key, controls);
            out += ':';
            appendJson(out, member, controls);
        }
        out += '}';
        return;
    }
    }
}

// The seed is shifted into the result, so the order of the mixed values matters and swapped array
// elements normally hash differently.
std::size_t mixHash(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

} // namespace

std::optional<double> Value::number() const {
    if (const double* n = std::get_if<double>(&v_)) return *n;
    return std::nullopt;
}

std::optional<bool> Value::boolean() const {
    if (const bool* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

// Points into this value, as do the array and object getters, so the pointer must not outlive the
// value or a change of what it holds.
const std::string* Value::string() const {
    return std::get_if<std::string>(&v_);
}

const Value::Array* Value::array() const {
    return std::get_if<Array>(&v_);
}

const Value::Object* Value::object() const {
    return std::get_if<Object>(&v_);
}

// Null means either that this is no object or that the key is missing. A key holding a JSON null
// gives a pointer to a null value instead.
const Value* Value::operator[](std::string_view key) const {
    const Object* o = object();
    if (!o) return nullptr;
    auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
}

const Value* Value::at(std::size_t position) const {
    const Array* a = array();
    if (!a || position >= a->size()) return nullptr;
    return &(*a)[position];
}

bool Value::truthy() const {
    switch (kind()) {
    case Kind::null:
        return false;
    case Kind::boolean:
        return *boolean();
    case Kind::number: {
        const double n = *number();
        // NaN is not equal to itself, so the first comparison makes it false, as zero is.
        return n == n && n != 0;
    }
    case Kind::string:
        return !string()->empty();
    case Kind::array:
    // Arrays and objects are true even when empty, as in JavaScript.
    case Kind::object:
        return true;
    }
    return false;
}

double Value::coerced() const {
    switch (kind()) {
    case Kind::null:
        return 0;
    case Kind::boolean:
        return *boolean() ? 1 : 0;
    case Kind::number:
        return *number();
    case Kind::string:
        return coerceText(*string());
    case Kind::array:
    case Kind::object:
        // Arrays are not turned into text first, so even one holding a single number gives NaN.
        return quietNaN;
    }
    return quietNaN;
}

std::string Value::text() const {
    std::string out;
    appendText(out, *this);
    return out;
}

std::string Value::json(JSONText::ControlEscapes controls) const {
    std::string out;
    appendJson(out, *this, controls);
    return out;
}

// Empty both when the bytes do not parse and when the parsed tree cannot be converted, for example
// because it is nested too deeply; callers cannot tell the two apart.
std::optional<Value> Value::decode(std::string_view bytes) {
    auto parsed = JSONText::parseJson(bytes);
    if (!parsed) return std::nullopt;
    return fromJson(*parsed);
}

std::optional<Value> Value::fromJson(const nlohmann::json& value) {
    std::optional<Value> out(std::in_place);
    if (!convert(value, 0, *out)) return std::nullopt;
    return out;
}

std::size_t Value::hash() const {
    // Starting from the kind keeps an empty array apart from an empty object, and false apart from
    // 0.
    std::size_t seed = v_.index();
    switch (kind()) {
    case Kind::null:
        return seed;
    case Kind::boolean:
        return mixHash(seed, *boolean() ? 1 : 0);
    case Kind::number: {
        const double n = *number();
        // 0 and -0 are equal, so they hash alike.
        return mixHash(seed, std::hash<double>{}(n == 0 ? 0.0 : n));
    }
    case Kind::string:
        return mixHash(seed, std::hash<std::string>{}(*string()));
    case Kind::array:
        for (const Value& element : *array()) seed = mixHash(seed, element.hash());
        return seed;
    case Kind::object:
        for (const auto& [key, member] : *object())
            seed = mixHash(mixHash(seed, std::hash<std::string>{}(key)), member.hash());
        return seed;
    }
    return seed;
}

// Blank text is 0, but a lone sign is NaN because the decimal reader then finds no digits. "-0x10"
// loses its sign, is read as hex 16 and comes back as -16.
double coerceText(std::string_view text) {
    std::string_view t = ScriptSpace::scriptTrim(text);
    if (t.empty()) return 0;
    bool negative = false;
    if (t.front() == '+' || t.front() == '-') {
        // The sign is taken off once for all the forms, so infinity and hex numbers may carry one
        // too.
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    double magnitude = quietNaN;
    if (equalsLower(t, "inf") || equalsLower(t, "infinity"))
        magnitude = positiveInfinity;
    else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        magnitude = readHex(t.substr(2));
    else
        magnitude = readDecimal(t);
    return negative ? -magnitude : magnitude;
}

} // namespace pelorix::Brain::Reactions
