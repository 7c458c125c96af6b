/*
 * Answers questions about a rendered image from its alpha bytes alone. For a hit test, origin
 * places the 5 x 5 patch, and opaque or covers judges the bytes read from there; edges and analyze
 * work on the image buffer itself. Unusable sizes give an absent, false or zero result before a
 * byte is read.
 */
#include "rig/PixelPick.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::PixelPick {

namespace {

// Pixel counts are multiplied in 64 bits so that no product can wrap.
bool holds(std::span<const std::uint8_t> pixels, long width, long rows) {
    // Divides by the width, so a caller must rule out zero first; edges and analyze do so earlier
    // in the same condition.
    return std::uint64_t(pixels.size()) / 4 / std::uint64_t(width) >= std::uint64_t(rows);
}

} // namespace

std::optional<Pixel> origin(double x, double y, double ratio, long width, long height) {
    const double px = std::floor(x * ratio);
    const double py = std::floor(y * ratio);
    // The 1e9 bound keeps the casts below in range even where long has 32 bits.
    if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) >= 1e9 || std::fabs(py) >= 1e9)
        return std::nullopt;
    const long cx = long(px), cy = long(py);
    // At ratio 2, x = 10.4 falls on pixel 20, so the patch spans columns 18 to 22 and the width
    // must be at least 23.
    if (cx - half < 0 || cy - half < 0 || cx + half + 1 > width || cy + half + 1 > height)
        return std::nullopt;
    return Pixel{cx - half, cy - half};
}

bool opaque(std::span<const std::uint8_t> patch, int alphaOffset) {
    constexpr std::size_t bytes = std::size_t(block * block * 4);
    if (patch.size() < bytes || alphaOffset < 0 || alphaOffset > 3) return false;
    for (std::size_t at = std::size_t(alphaOffset); at < bytes; at += 4)
        if (patch[at] < opaqueAlpha) return false;
    return true;
}

bool covers(std::span<const std::uint8_t> patch, int alphaOffset) {
    constexpr std::size_t bytes = std::size_t(block * block * 4);
    if (patch.size() < bytes || alphaOffset < 0 || alphaOffset > 3) return false;
    // Rows and columns 1 to 3 of the patch; the centre pixel starts at byte 48.
    for (int y = half - 1; y <= half + 1; ++y)
        for (int x = half - 1; x <= half + 1; ++x)
            if (patch[std::size_t((y * block + x) * 4 + alphaOffset)] >= opaqueAlpha) return true;
    return false;
}

std::optional<Edges> edges(std::span<const std::uint8_t> pixels, long width, long row) {
    // The largest row number is refused because row + 1 would overflow.
    if (width <= 0 || row < 0 || row == std::numeric_limits<long>::max() || !holds(pixels, width, row + 1))
        return std::nullopt;
    const std::size_t base = std::size_t(row) * std::size_t(width) * 4 + 3;
    std::optional<Edges> found;
    for (long i = 0; i < width; ++i) {
        if (pixels[base + 4 * std::size_t(i)] < opaqueAlpha) continue;
        if (!found) found = Edges{i, i};
        found->right = i;
    }
    return found;
}

Summary analyze(std::span<const std::uint8_t> pixels, long width, long height, double ratio) {
    if (width < 1 || height < 1 || !holds(pixels, width, height) || !(ratio > 0)) return {};
    const std::size_t w = std::size_t(width), h = std::size_t(height);
    const auto alpha = [&](std::size_t x, std::size_t y) { return pixels[4 * (y * w + x) + 3]; };
    std::size_t solid = 0;
    std::optional<std::size_t> first, last;
    for (std::size_t y = 0; y < h; ++y) {
        bool drawn = false;
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t a = alpha(x, y);
            if (a >= solidAlpha) ++solid;
            if (a >= opaqueAlpha) drawn = true;
        }
        if (drawn) {
            if (!first) first = y;
            last = y;
        }
    }
    Summary s;
    s.solid = double(solid) / (double(w) * double(h));
    s.cornerMax = std::max({alpha(0, 0), alpha(w - 1, 0), alpha(0, h - 1), alpha(w - 1, h - 1)});
    // Both end rows count: rows 10 to 49 at ratio 2 give 40 / 2 = 20 points.
    s.drawnHeight = first ? double(*last - *first + 1) / ratio : 0;
    return s;
}

} // namespace pelorix::PixelPick
