#pragma once
// A minimal PNG encoder for the palette textures: 8-bit RGB, one filter-free scanline after another,
// in stored (uncompressed) deflate blocks. The textures are small and must come out byte for byte the
// same on every machine, which a compressor's choices would not promise.
#include <cstdint>
#include <vector>

namespace pelorix::stagegen {

// rgb holds width × height × 3 bytes, row after row from the top.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

} // namespace pelorix::stagegen
