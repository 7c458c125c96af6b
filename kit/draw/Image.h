#pragma once
// A decoded picture: 8-bit red, green, blue and alpha per pixel, rows from the top. Textures hold
// straight alpha; pixels read back from a render target are premultiplied.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelorix::draw {

struct Image {
    int width = 0;
    int height = 0;
    bool premultiplied = false;
    std::vector<std::uint8_t> pixels{}; // 4 per pixel

    bool valid() const {
        return width > 0 && height > 0 && pixels.size() == std::size_t(width) * std::size_t(height) * 4;
    }
    // The four bytes of a pixel; (0, 0) is the top left.
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    }
};

} // namespace pelorix::draw
