#pragma once
// A prop or worn item of the description as a binary glTF model: a prop keeps one node per part
// (the stage finds "body", "front", "door" and the rest by name); a worn item is one node whose mesh
// has one primitive per material. Every material takes its colours from the palette texture.
#include "Description.h"

#include <cstdint>
#include <vector>

namespace pelorix::stagegen {

std::vector<std::uint8_t> buildPropModel(const Model& model, const std::vector<std::uint8_t>& palettePng);

} // namespace pelorix::stagegen
