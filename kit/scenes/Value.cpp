/*
 * Lists what a script value holds, either as keys with their members or as keys alone, so that
 * callers can walk lists and objects in the same way.
 */
#include "scenes/Value.h"

#include "platform/Utf.h"

namespace pelorix::Brain::Scenes {

std::vector<std::pair<std::string, const Value*>> entries(const Value& value) {
    // The pointers lead into the given value, which must outlive the result and stay unchanged
    // meanwhile.
    std::vector<std::pair<std::string, const Value*>> out;
    if (const Value::Array* list = value.array()) {
        out.reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) out.emplace_back(std::to_string(i), &(*list)[i]);
    } else if (const Value::Object* object = value.object()) {
        out.reserve(object->size());
        for (const auto& [key, member] : *object) out.emplace_back(key, &member);
    }
    return out;
}

std::vector<std::string> keys(const Value& value) {
    std::size_t count = 0;
    // Only here does a text have keys; a character outside the basic plane counts as two.
    if (const std::string* text = value.string())
        count = Utf::utf16Length(*text);
    else if (const Value::Array* list = value.array())
        count = list->size();
    std::vector<std::string> out;
    if (const Value::Object* object = value.object()) {
        for (const auto& member : *object) out.push_back(member.first);
        return out;
    }
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(std::to_string(i));
    return out;
}

} // namespace pelorix::Brain::Scenes
