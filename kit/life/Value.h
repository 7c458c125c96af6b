#pragma once
// The loosely typed JSON value the brain reads its actions and reactions files into, judged
// by the web stage's script rules (truth, conversion to a number, conversion to text) so that both
// stages accept, refuse and perform the same data alike.
#include "platform/JSONText.h"
#include "platform/NumberText.h"

#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix::Brain::Reactions {

class Value {
  public:
    enum class Kind { null, boolean, number, string, array, object };
    using Array = std::vector<Value>;
    using Object = std::map<std::string, Value, std::less<>>;

    // Decoding refuses documents nested deeper than this: deeper data is no plan, and every
    // operation on a value recurses through it.
    static constexpr int maxDepth = 200;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(double n) : v_(n) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Object o) : v_(std::move(o)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // The payload of the value's own case, else absent; nothing converts between cases.
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    const std::string* string() const;
    const Array* array() const;
    const Object* object() const;

    // A member of an object, or an element of an array; absent for anything else.
    const Value* operator[](std::string_view key) const;
    const Value* at(std::size_t position) const;

    // The script's truth: false, 0, -0, NaN, "" and null are false; every list and object is true.
    bool truthy() const;
    // The script's Number(value): text is trimmed and read in the "C" locale, whole text or NaN.
    double coerced() const;
    // The script's String(value): lists join their elements' texts with ",", objects are
    // "[object Object]".
    std::string text() const;
    // Compact JSON, object keys in ascending order; a number that is not finite writes null. Texts
    // are quoted as jsonQuoted does, unless letter escapes for backspace and form feed are asked for.
    std::string json(JSONText::ControlEscapes controls = JSONText::ControlEscapes::hex) const;

    // One JSON text, or absent when it is not exactly one JSON value (or is nested too deeply).
    static std::optional<Value> decode(std::string_view bytes);
    static std::optional<Value> fromJson(const nlohmann::json& value);

    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }
    std::size_t hash() const;

  private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> v_;
};

// A number as the scripts print it, except that a whole number below 1e21 shows every digit of the
// double's exact value.
inline std::string jsNumberText(double x) {
    return NumberText::scriptNumber(x);
}
// A text as a JSON string literal: control characters other than tab, line feed and carriage return
// (backspace and form feed too) as \u00XX, everything else (non-ASCII included) as itself.
inline std::string jsonQuoted(std::string_view text) {
    return JSONText::quoted(text, JSONText::ControlEscapes::hex);
}

// A text read as the script's Number() reads it; NaN when it is not a number.
double coerceText(std::string_view text);

} // namespace pelorix::Brain::Reactions

template <> struct std::hash<pelorix::Brain::Reactions::Value> {
    std::size_t operator()(const pelorix::Brain::Reactions::Value& value) const noexcept { return value.hash(); }
};
