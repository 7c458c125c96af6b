/*
 * Keeps a reaction step as a plain key-to-value map and looks the key up again for each question.
 * The action has no field of its own: it sits in the same map under "do", so set can change or
 * remove it like the rest.
 */
#include "life/Step.h"

namespace pelorix::Brain::Reactions {

Step::Step(std::string_view action, Value::Object fieldsAsWritten) : fields(std::move(fieldsAsWritten)) {
    fields.insert_or_assign(std::string("do"), Value(action));
}

const std::string* Step::action() const {
    const Value* value = (*this)["do"];
    return value ? value->string() : nullptr;
}

const Value* Step::operator[](std::string_view key) const {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &it->second;
}

void Step::set(std::string_view key, std::optional<Value> value) {
    if (value) {
        fields.insert_or_assign(std::string(key), std::move(*value));
        return;
    }
    auto it = fields.find(key);
    if (it != fields.end()) fields.erase(it);
}

std::optional<double> Step::number(std::string_view key) const {
    const Value* value = (*this)[key];
    return value ? value->number() : std::nullopt;
}

const std::string* Step::string(std::string_view key) const {
    const Value* value = (*this)[key];
    return value ? value->string() : nullptr;
}

std::optional<Step> Step::fromValue(const Value& value) {
    const Value::Object* object = value.object();
    if (!object) return std::nullopt;
    // The map is copied without looking at "do", so a step may have no action and action() then
    // gives null.
    return Step(*object);
}

} // namespace pelorix::Brain::Reactions
