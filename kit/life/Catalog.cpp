/*
 * Gives read access to the parts of a parsed actions file, with an empty object or a null value in
 * place of what is absent.
 */
#include "life/Catalog.h"

namespace pelorix::Brain::Reactions {

namespace {
const Value& memberOrNull(const Value& file, std::string_view key) {
    // Static, because the caller gets a reference that must outlive this call.
    static const Value null;
    const Value* value = file[key];
    return value ? *value : null;
}
} // namespace

const Value::Object& Catalog::actions() const {
    static const Value::Object empty;
    const Value* actions = file["actions"];
    const Value::Object* object = actions ? actions->object() : nullptr;
    return object ? *object : empty;
}

const Value& Catalog::limits() const {
    return memberOrNull(file, "limits");
}

const Value& Catalog::reduced() const {
    return memberOrNull(file, "reduced");
}

} // namespace pelorix::Brain::Reactions
