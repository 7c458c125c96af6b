/*
 * Looks up members of one JSON object and answers a fallback where a member is missing or of the
 * wrong kind, so that callers need no checks of their own.
 */
#include "protocol/AdmittedFields.h"

#include "platform/JSONText.h"

#include <nlohmann/json.hpp>

namespace pelorix {

const nlohmann::json* AdmittedFields::member(std::string_view name) const {
    return JSONText::member(object_, name);
}

double AdmittedFields::number(std::string_view name) const {
    return JSONText::finiteNumber(member(name)).value_or(0);
}

bool AdmittedFields::boolean(std::string_view name) const {
    const nlohmann::json* value = member(name);
    // The kind is tested first because get throws on another kind.
    return value && value->is_boolean() && value->get<bool>();
}

std::string AdmittedFields::text(std::string_view name) const {
    const nlohmann::json* value = member(name);
    return value && value->is_string() ? value->get_ref<const std::string&>() : std::string();
}

const nlohmann::json& AdmittedFields::object(std::string_view name) const {
    // Static, so that the returned reference stays valid when there is no member to refer to.
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json* value = member(name);
    return value && value->is_object() ? *value : empty;
}

std::map<std::string, double> AdmittedFields::numbers(std::string_view name) const {
    std::map<std::string, double> out;
    // Members that are not finite numbers are left out rather than read as 0.
    for (const auto& [key, value] : object(name).items())
        if (const auto number = JSONText::finiteNumber(value)) out.emplace(key, *number);
    return out;
}

} // namespace pelorix
