#pragma once
// The palette texture every model shares: 8 × 8 square swatches of 8 pixels, and the texture
// coordinates of a swatch's centre.
#include "Description.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pelorix::stagegen {

std::vector<std::uint8_t> paletteImage(const Description& description);
std::array<float, 2> swatchCentre(int swatch);

} // namespace pelorix::stagegen
