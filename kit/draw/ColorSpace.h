#pragma once
// The sRGB transfer function between linear light and display values. Colours given in code are
// 0xRRGGBB sRGB values; the graph's material and light colours are linear.
#include "model/Math.h"

#include <cmath>
#include <cstdint>

namespace pelorix::draw {

inline float srgbFromLinear(float x) {
    return x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 0.41666666f) - 0.055f;
}
inline float linearFromSrgb(float x) {
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}
// The linear colour of an sRGB 0xRRGGBB value.
inline Vec3f linearFromRGB(std::uint32_t rgb) {
    return {linearFromSrgb(float((rgb >> 16) & 0xFF) / 255.0f), linearFromSrgb(float((rgb >> 8) & 0xFF) / 255.0f),
            linearFromSrgb(float(rgb & 0xFF) / 255.0f)};
}

} // namespace pelorix::draw
