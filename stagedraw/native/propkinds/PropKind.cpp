/*
 * Holds the defaults a kind falls back on and the catalogue that turns a kind's name into its one
 * shared object. The two make functions give records with a bare node, so a kind overrides just
 * the one that fits its source.
 */
#include "native/propkinds/PropKind.h"

#include "native/propkinds/PropParts.h"
#include "props/Furniture.h"

#include <map>

namespace pelorix {

// The node's name reads the member kind, as kindIn has been moved from by then; this relies on
// kind being declared before owned. The plain pointer stays good when owned is handed on.
BuiltProp::BuiltProp(std::string kindIn, std::string modelIn, double heightIn)
    : kind(std::move(kindIn)), model(std::move(modelIn)), height(heightIn),
      owned(std::make_unique<draw::Node>("prop." + kind)), node(owned.get()) {}

namespace propkinds {

std::unique_ptr<BuiltProp> PropKind::make(const std::string& kind, const Prop& prop) const {
    return std::make_unique<BuiltProp>(kind, prop.model, prop.height);
}

std::unique_ptr<BuiltProp> PropKind::make(const std::string& kind, const std::string& path, const GLTFModel&,
                                          double height) const {
    return std::make_unique<BuiltProp>(kind, path, height);
}

bool PropKind::lively(const BuiltProp&, const Numbers&) const { return false; }

const PropKind* kindNamed(std::string_view kind) {
    static const std::map<std::string_view, const PropKind*, std::less<>> catalogue{
        {"ladder", &ladderProp()},  {"ball", &ballProp()},     {"standin", &standInProp()}, {"field", &fieldProp()},
        {"bug", &bugProp()},        {"rock", &rockProp()},     {"blanket", &picnicProp()},  {"basket", &picnicProp()},
        {"falls", &fallsProp()},    {"friend", &friendProp()}, {"prey", &preyProp()},
    };
    // The modelled names are asked first and would win over a catalogue entry of the same name.
    if (Furniture::modelled().contains(kind)) return &furnitureProp();
    const auto it = catalogue.find(kind);
    return it == catalogue.end() ? nullptr : it->second;
}

const PropKind& furniture() { return furnitureProp(); }

} // namespace propkinds
} // namespace pelorix
