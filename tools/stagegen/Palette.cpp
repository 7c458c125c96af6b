/*
 * Paints the swatches row by row into an RGB image encoded as PNG, and finds their texture
 * coordinates by the same order of 8 per row, so the two must change together.
 */
#include "Palette.h"

#include "Png.h"

namespace pelorix::stagegen {

std::vector<std::uint8_t> paletteImage(const Description& description) {
    constexpr int size = 64, cell = 8;
    std::vector<std::uint8_t> rgb(std::size_t(size * size * 3), 255);
    for (std::size_t s = 0; s < description.palette.size(); ++s) {
        const int cx = int(s % 8), cy = int(s / 8);
        for (int y = cy * cell; y < (cy + 1) * cell; ++y)
            for (int x = cx * cell; x < (cx + 1) * cell; ++x)
                for (std::size_t k = 0; k < 3; ++k)
                    rgb[std::size_t((y * size + x) * 3) + k] = std::uint8_t(description.palette[s].rgb[k]);
    }
    return encodePng(size, size, rgb);
}

// Swatch 10 is column 2, row 1, so its centre is (0.3125, 0.1875).
std::array<float, 2> swatchCentre(int swatch) {
    return {(float(swatch % 8) + 0.5f) / 8.0f, (float(swatch / 8) + 0.5f) / 8.0f};
}

} // namespace pelorix::stagegen
