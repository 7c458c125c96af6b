/*
 * Turns JSON text into messages whose fields match the catalogue, and back. Receiving runs through
 * decode, which tests size, JSON, type and channel before it looks at fields; sending runs through
 * make, which uses the same field check but accepts nothing short of ok. Both walk the declared
 * fields with eachField, and text() walks them in the same order, so checking and writing agree on
 * what a kind contains. The readers string, integer and shown then work on the stored values
 * without checking them again.
 */
#include "pairing/PartnerMessage.h"

#include "platform/SafeText.h"

#include <algorithm>

namespace pelorix {

namespace {

using Value = JSONText::Value;

const PartnerCatalog::Kind* shapeOf(std::string_view t) {
    const auto& messages = PartnerCatalog::messages();
    const auto found = messages.find(t);
    return found == messages.end() ? nullptr : &found->second;
}

// Calls fn(name, field) for every declared field of the kind: the acted fields first when acted.
template <class Fn> bool eachField(const PartnerCatalog::Kind& shape, Fn&& fn) {
    if (shape.acted)
        for (const auto& [name, field] : PartnerCatalog::actedFields())
            if (!fn(name, field)) return false;
    for (const auto& [name, field] : shape.fields)
        if (!fn(name, field)) return false;
    return true;
}

std::size_t limitOf(const PartnerCatalog::Kind& shape) {
    return shape.kept ? PartnerCatalog::keptMaxBytes : PartnerCatalog::maxBytes;
}

} // namespace

PartnerMessage::Check PartnerMessage::check(const PartnerCatalog::Field& field, const Value* value) {
    using namespace PartnerCatalog;
    if (!value) return Check::invalid;
    const auto* text = std::get_if<std::string>(value);
    const auto* number = std::get_if<std::int64_t>(value);
    if (const auto* rule = std::get_if<Field::Text>(&field.kind))
        return text && text->size() <= rule->maxBytes ? Check::ok : Check::invalid;
    if (const auto* rule = std::get_if<Field::String>(&field.kind))
        return text && matches(rule->shape, *text) ? Check::ok : Check::invalid;
    if (const auto* rule = std::get_if<Field::Id>(&field.kind)) {
        // Shape is tested before the list so that the two failures stay apart: a malformed id
        // refuses the whole message, while a well-formed one that is not listed gives unknown,
        // which decode records and make refuses.
        if (!text || !matches(Shape::id, *text)) return Check::invalid;
        const auto list = ids().find(rule->list);
        // A list name absent from ids() is treated like an id missing from its list, not as a
        // malformed value.
        if (list == ids().end()) return Check::unknown;
        const bool known = std::find(list->second.begin(), list->second.end(), *text) != list->second.end();
        return known ? Check::ok : Check::unknown;
    }
    if (const auto* rule = std::get_if<Field::Choice>(&field.kind)) {
        const bool allowed =
            text && std::find(rule->allowed.begin(), rule->allowed.end(), *text) != rule->allowed.end();
        return allowed ? Check::ok : Check::invalid;
    }
    // Int is the only kind left here, so std::get would throw if a new kind of field were added
    // without its own branch above.
    const auto& rule = std::get<Field::Int>(field.kind);
    return number && *number >= rule.lowest && *number <= rule.highest ? Check::ok : Check::invalid;
}

PartnerMessage::Decoded PartnerMessage::decode(std::string_view bytes, bool kept) {
    // The size is tested before parsing, when the kind is not yet known, so the limit follows the
    // caller's kept flag. The channel test further down makes sure that the kind found agrees with
    // that flag.
    if (bytes.size() > (kept ? PartnerCatalog::keptMaxBytes : PartnerCatalog::maxBytes))
        return Invalid{"too_large"};
    auto read = JSONText::object(bytes);
    if (!read) {
        switch (read.problem()) {
        case JSONText::ParseFailure::notUTF8:
            return Invalid{"utf8"};
        case JSONText::ParseFailure::notJSON:
            return Invalid{"json"};
        case JSONText::ParseFailure::notObject:
            return Invalid{"shape"};
        }
    }
    const JSONText::Object& object = *read;
    const auto type = object.find("t");
    const auto* t = type == object.end() ? nullptr : std::get_if<std::string>(&type->second);
    if (!t || !PartnerCatalog::isType(*t)) return Invalid{"type"};
    const auto* shape = shapeOf(*t);
    if (!shape) return Ignored{*t};
    if (shape->kept != kept) return Invalid{"channel"};

    std::map<std::string, Value> fields;
    std::vector<std::string> unknownIds;
    std::string failed;
    // Only declared names are looked up, so extra members of the object are dropped without making
    // the message invalid.
    eachField(*shape, [&](const std::string& name, const PartnerCatalog::Field& field) {
        const auto found = object.find(name);
        const Value* value = found == object.end() ? nullptr : &found->second;
        const Check result = check(field, value);
        if (result == Check::invalid) {
            // Returning false stops the walk, so the reason names the first bad field in catalogue
            // order. A missing field ends here too, since check calls a null value invalid; that
            // is why value can be dereferenced below.
            failed = name;
            return false;
        }
        if (result == Check::unknown) unknownIds.push_back(name);
        fields.emplace(name, *value);
        return true;
    });
    if (!failed.empty()) return Invalid{"field:" + failed};
    return PartnerMessage(*t, std::move(fields), std::move(unknownIds));
}

PartnerMessage::Decoded PartnerMessage::decode(std::span<const std::uint8_t> bytes, bool kept) {
    return decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), kept);
}

std::optional<PartnerMessage> PartnerMessage::make(std::string t, std::map<std::string, Value> fields) {
    const auto* shape = shapeOf(t);
    if (!shape) return std::nullopt;
    const bool valid = eachField(*shape, [&](const std::string& name, const PartnerCatalog::Field& field) {
        const auto found = fields.find(name);
        return check(field, found == fields.end() ? nullptr : &found->second) == Check::ok;
    });
    if (!valid) return std::nullopt;
    PartnerMessage message(std::move(t), std::move(fields), {});
    // The limit applies to the finished JSON, with names, quotes and escapes, so the message has
    // to be built before it can be measured.
    if (message.text().size() > limitOf(*shape)) return std::nullopt;
    return message;
}

std::string PartnerMessage::text() const {
    JSONText::Pairs pairs{{"t", t_}};
    if (const auto* shape = shapeOf(t_))
        eachField(*shape, [&](const std::string& name, const PartnerCatalog::Field&) {
            // The walk follows the catalogue, not the order of the map, and an undeclared field
            // given to make is left out here.
            const auto found = fields_.find(name);
            if (found != fields_.end()) pairs.emplace_back(name, found->second);
            return true;
        });
    return JSONText::write(pairs);
}

std::vector<std::uint8_t> PartnerMessage::bytes() const {
    const std::string written = text();
    return std::vector<std::uint8_t>(written.begin(), written.end());
}

std::optional<std::string> PartnerMessage::string(std::string_view name) const {
    const auto found = fields_.find(std::string(name));
    if (found == fields_.end()) return std::nullopt;
    const auto* text = std::get_if<std::string>(&found->second);
    if (!text) return std::nullopt;
    return *text;
}

std::optional<std::int64_t> PartnerMessage::integer(std::string_view name) const {
    const auto found = fields_.find(std::string(name));
    if (found == fields_.end()) return std::nullopt;
    const auto* number = std::get_if<std::int64_t>(&found->second);
    if (!number) return std::nullopt;
    return *number;
}

std::optional<std::string> PartnerMessage::shown(std::string_view name) const {
    const auto* shape = shapeOf(t_);
    const auto value = string(name);
    if (!shape || !value) return std::nullopt;
    // Only Text fields have a shown length, so a String, Id or Choice field gives nothing here
    // even when string() finds its value.
    for (const auto& [fieldName, field] : shape->fields)
        if (fieldName == name)
            if (const auto* rule = std::get_if<PartnerCatalog::Field::Text>(&field.kind))
                return SafeText::clean(*value, rule->shownChars);
    return std::nullopt;
}

bool PartnerMessage::isActed() const {
    const auto* shape = shapeOf(t_);
    return shape && shape->acted;
}

} // namespace pelorix
