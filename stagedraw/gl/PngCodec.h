#pragma once
// PNG pictures through libpng: decoding the pictures embedded in models, and writing rendered
// frames. Written files hold straight alpha, as PNG defines; a premultiplied image is divided out.
#include "draw/Image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace pelorix::gl {

struct PngCodec {
    // The largest width or height accepted when decoding, against pictures that ask for gigabytes.
    static constexpr int maxSide = 8192;

    static std::optional<draw::Image> decode(std::span<const std::uint8_t> bytes);
    static bool write(const std::filesystem::path& path, const draw::Image& image);
};

} // namespace pelorix::gl
