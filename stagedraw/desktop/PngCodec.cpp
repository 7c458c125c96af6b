/*
 * Reads PNG bytes into RGBA images and writes images to PNG files, through libpng's simplified
 * API. PNG stores straight alpha, so premultiplied pixels are converted on a copy before writing.
 */
#include "gl/PngCodec.h"

#include <algorithm>
#include <png.h>

namespace pelorix::gl {

std::optional<draw::Image> PngCodec::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
    // Only the header has been read here, so an oversized image is refused before its pixel buffer
    // is allocated.
    if (png.width == 0 || png.height == 0 || png.width > maxSide || png.height > maxSide) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    draw::Image image;
    image.width = int(png.width);
    image.height = int(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

bool PngCodec::write(const std::filesystem::path& path, const draw::Image& image) {
    if (!image.valid()) return false;
    std::vector<std::uint8_t> straight = image.pixels;
    if (image.premultiplied) {
        for (std::size_t i = 0; i + 3 < straight.size(); i += 4) {
            const unsigned a = straight[i + 3];
            // Alpha 0 would divide by zero, and at 255 both forms are equal.
            if (a == 0 || a == 255) continue;
            // Divides by alpha, rounded to nearest: 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. The cap holds a channel larger than its alpha at 255, where the cast would
            // wrap.
            for (std::size_t c = 0; c < 3; ++c)
                straight[i + c] = std::uint8_t(std::min(255u, (straight[i + c] * 255u + a / 2) / a));
        }
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_file(&png, path.c_str(), 0, straight.data(), 0, nullptr);
    png_image_free(&png);
    return ok != 0;
}

} // namespace pelorix::gl
