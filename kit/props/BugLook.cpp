/*
 * Computes two looks by formula: the bug as a 32 by 32 image of overlapping soft ellipses, and the
 * picnic's patterns one texel at a time. Nothing is kept between calls, so equal arguments give
 * equal results.
 */
#include "props/BugLook.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

std::vector<std::uint8_t> BugLook::picture(bool up) {
    std::vector<std::uint8_t> out(std::size_t(texels) * texels * 4, 0);
    for (int y = 0; y < texels; ++y)
        for (int x = 0; x < texels; ++x) {
            const auto cov = [x, y](double cx, double cy, double rx, double ry) {
                const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                // Coverage is 0.5 on the ellipse's edge and ramps over about 1.2 texels along the
                // shorter radius. With radii 4 and 7.5, a point at 1.5 radii gives 0.5 - 1.67,
                // clamped to 0.
                return std::clamp(0.5 + (1 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry) / 1.2, 0.0, 1.0);
            };
            const double b = std::max(cov(23, 18.5, 3.4, 3.2), cov(15, 19, 7.5, 4));
            const double w = up ? std::max(cov(17, 11, 3.2, 6.5), cov(12, 10, 4, 7.5))
                                : std::max(cov(11, 13.5, 6.5, 2.6), cov(9, 15.5, 7.5, 3));
            const double a = std::max(b * body.alpha, (1 - b) * w * wing.alpha);
            // The body's share of the colour; the test avoids dividing by zero on empty texels.
            const double s = a > 0 ? b * body.alpha / a : 0;
            const double alpha = std::min(0.45 * a, 0.45);
            // Here y counts upward but the first row is the top, so y 0 lands in row 31.
            std::uint8_t* t = out.data() + (std::size_t(texels - 1 - y) * texels + std::size_t(x)) * 4;
            for (std::size_t c = 0; c < 3; ++c)
                t[c] = std::uint8_t(std::floor((wing.colour[c] * (1 - s) + body.colour[c] * s) * alpha * 255 + 0.5));
            t[3] = std::uint8_t(std::floor(alpha * 255));
        }
    return out;
}

std::array<double, 3> PicnicLook::colour(int pattern, double u, double v, std::uint32_t a, std::uint32_t b,
                                         std::array<int, 2> repeat) {
    const auto rgb = [](std::uint32_t c) {
        return std::array<double, 3>{((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0};
    };
    const auto odd = [](double n) { return n - 2 * std::floor(n / 2); };
    const auto A = rgb(a), B = rgb(b);
    const double cu = std::floor(repeat[0] * u), cv = std::floor(repeat[1] * v);
    std::array<double, 3> out{};
    if (pattern == 0) {
        // Gives 0, 0.5 or 1: b where both stripes are even, the half mix where one is odd, a where
        // both are.
        const double o = (odd(cv) + odd(cu)) / 2;
        for (std::size_t c = 0; c < 3; ++c)
            out[c] = (1 - o) * B[c] + o * A[c]; // exact at either colour
        return out;
    }
    if (v >= 0.88) return B;
    const double o = odd(cu + cv);
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = A[c] + (B[c] - A[c]) * 0.35 * o;
    return out;
}

} // namespace pelorix
