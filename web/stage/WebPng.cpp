// The pictures inside models, in the page. The browser decodes pictures only asynchronously, so the
// page's loader decodes every picture of a model when it fetches the model, and the stage's
// synchronous decode looks the result up by the picture's bytes.
#include "gl/PngCodec.h"

#include <emscripten.h>

namespace pelorix::gl {

namespace {

// Answers the picture's size and copies its straight RGBA into a buffer made for it; 0 when the
// loader has not decoded these bytes.
EM_JS(int, pelorixDecodedPicture, (const unsigned char* bytes, int length, int* width, int* height, unsigned char** pixels), {
    const found = Module.pelorixPictures ? Module.pelorixPictures.get(Module.pelorixPictureKey(HEAPU8.subarray(bytes, bytes + length))) : undefined;
    if (!found) return 0;
    const out = _malloc(found.data.length);
    if (!out) return 0;
    HEAPU8.set(found.data, out);
    HEAP32[width >> 2] = found.width;
    HEAP32[height >> 2] = found.height;
    HEAPU32[pixels >> 2] = out;
    return 1;
});

} // namespace

std::optional<draw::Image> PngCodec::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    if (!pelorixDecodedPicture(bytes.data(), int(bytes.size()), &width, &height, &pixels)) return std::nullopt;
    draw::Image image;
    if (width > 0 && height > 0 && width <= maxSide && height <= maxSide) {
        image.width = width;
        image.height = height;
        image.pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    }
    std::free(pixels);
    if (!image.valid()) return std::nullopt;
    return image;
}

// The page writes no files.
bool PngCodec::write(const std::filesystem::path&, const draw::Image&) { return false; }

} // namespace pelorix::gl
