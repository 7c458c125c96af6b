#pragma once
// One step of a reaction plan: its keys as written, the action named under "do".
#include "life/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace pelorix::Brain::Reactions {

struct Step {
    Value::Object fields;

    Step() = default;
    explicit Step(Value::Object fieldsAsWritten) : fields(std::move(fieldsAsWritten)) {}
    // The map with "do" set to the action, replacing any "do" it held.
    Step(std::string_view action, Value::Object fieldsAsWritten);

    // The string under "do"; absent when missing or not a string.
    const std::string* action() const;

    // The value under a key, absent when missing.
    const Value* operator[](std::string_view key) const;
    // Stores a value under the key; absent removes the key.
    void set(std::string_view key, std::optional<Value> value);

    // The payload under the key when it is of that case; nothing converts.
    std::optional<double> number(std::string_view key) const;
    const std::string* string(std::string_view key) const;

    Value json() const { return Value(fields); }
    // A step from a JSON value: it must be an object.
    static std::optional<Step> fromValue(const Value& value);

    friend bool operator==(const Step&, const Step&) = default;
    std::size_t hash() const { return Value(fields).hash(); }
};

} // namespace pelorix::Brain::Reactions

template <> struct std::hash<pelorix::Brain::Reactions::Step> {
    std::size_t operator()(const pelorix::Brain::Reactions::Step& step) const noexcept { return step.hash(); }
};
