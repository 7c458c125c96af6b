#pragma once
// One character of the description made real: its skinned, animated model and the stage files that
// must agree with it (manifest entry, character file, zones, outfit fits), all taken from one build so
// that durations, travel, zone points and fits are never typed twice.
#include "Description.h"

#include <cstdint>
#include <vector>

namespace pelorix::stagegen {

using OrderedJson = nlohmann::ordered_json;

struct CharacterModel {
    std::vector<std::uint8_t> glb{};
    // Ordered as written: readers keep the slot order of the file.
    OrderedJson manifestEntry = OrderedJson::object();
    OrderedJson characterFile = OrderedJson::object();
    OrderedJson zonesFile = OrderedJson::object();
    OrderedJson fits = OrderedJson::object(); // item id to its fit on this character
    double height = 0;
    std::size_t vertices = 0;

    // Throws Refused when a clip breaks its slot's rules.
    static CharacterModel build(const Description& description, const Character& character,
                                const std::vector<std::uint8_t>& palettePng);
};

} // namespace pelorix::stagegen
