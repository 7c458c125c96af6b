#pragma once
// Small reads of the rendered image: whether the pet is drawn under a point, judged on the 5 x 5
// patch around it (used for click-through), the covered extent of one row, and a summary of the
// whole image. Pixels are four
// bytes each, rows follow one another without gaps.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pelorix::PixelPick {

inline constexpr int opaqueAlpha = 128; // alpha at or above which a pixel counts as covered
inline constexpr int solidAlpha = 250;  // alpha at or above which a pixel counts as solid
inline constexpr int half = 2;          // pixels on each side of the patch's centre
inline constexpr int block = 5;         // the patch's width and height

struct Pixel {
    long x = 0;
    long y = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

struct Edges {
    long left = 0;
    long right = 0;
    friend bool operator==(const Edges&, const Edges&) = default;
};

struct Summary {
    double solid = 0;           // share of pixels with alpha of at least solidAlpha
    std::uint8_t cornerMax = 0; // the largest alpha of the four corner pixels
    double drawnHeight = 0;     // rows from the first to the last covered one, in points
    friend bool operator==(const Summary&, const Summary&) = default;
};

// The top-left pixel of the patch centred on a point given in points, for an image of width x height
// pixels at ratio pixels per point; absent when the patch would leave the image.
std::optional<Pixel> origin(double x, double y, double ratio, long width, long height);

// True when every pixel of a 5 x 5 patch (at least 100 bytes) has an alpha of at least opaqueAlpha;
// alphaOffset is the alpha's byte within a pixel (3 for RGBA).
bool opaque(std::span<const std::uint8_t> patch, int alphaOffset);
// True when the patch's centre pixel or one of the eight around it has an alpha of at least
// opaqueAlpha: the point is on the pet wherever it is drawn, its outline included, give or take the
// pixel a pointer's position rounds to.
bool covers(std::span<const std::uint8_t> patch, int alphaOffset);

// The first and last covered pixels of one row (alpha in byte 3); absent when none is covered or the
// row lies outside the pixels.
std::optional<Edges> edges(std::span<const std::uint8_t> pixels, long width, long row);

Summary analyze(std::span<const std::uint8_t> pixels, long width, long height, double ratio);

} // namespace pelorix::PixelPick
