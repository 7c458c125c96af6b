/*
 * Lays out the hunt's grass and turns growth and phase names into values for drawing. The strip is
 * rebuilt from the same seed on each call, so nothing carries over between calls.
 */
#include "props/HuntLook.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

std::vector<HuntLook::Blade> HuntLook::patch(double height, double from, double to, double side) {
    std::uint32_t state = 7;
    const auto draw = [&state] {
        state = 1664525u * state + 1013904223u; // wraps modulo 2^32
        return state / 4294967296.0;
    };
    std::vector<Blade> out;
    out.reserve(blades);
    for (int i = 0; i < blades; ++i) {
        // All eight numbers are drawn up front; adding or reordering draws would change every
        // later blade.
        double r[8];
        for (double& v : r)
            v = draw();
        // The mean of two draws crowds blades towards the middle of the strip.
        const double u = (r[0] + r[1]) / 2;
        const double x = side * (from + u * (to - from));
        const double z = -height * (behind[0] + (behind[1] - behind[0]) * r[2]);
        // Blades shorten towards the ends: the factor is 1 at the middle, where the two draws sum
        // to 1, and nears 0.5 at either end.
        const double b = height * (tall[0] + (tall[1] - tall[0]) * r[3]) * (1 - 0.5 * std::abs(r[0] + r[1] - 1));
        const double yaw = (r[4] - 0.5) * 0.8;
        const double tilt = (r[5] - 0.5) * 2 * lean;
        const double w = height * wide * (0.7 + 0.6 * r[6]);
        const std::uint32_t green = greens[std::size_t(std::min(int(std::floor(3 * r[7])), 2))];
        // R = R_yaw · R_lean, the lean about z first.
        const double cy = std::cos(yaw), sy = std::sin(yaw), cl = std::cos(tilt), sl = std::sin(tilt);
        const Vec3d c0{cy * cl, sl, -sy * cl};
        const Vec3d c1{-cy * sl, cl, sy * sl};
        const Vec3d c2{sy, 0, cy};
        Mat4d m;
        m.columns[0] = {c0.x * w, c0.y * w, c0.z * w, 0};
        m.columns[1] = {c1.x * b, c1.y * b, c1.z * b, 0};
        // Depth stays unscaled because the unit blade is flat.
        m.columns[2] = {c2.x, c2.y, c2.z, 0};
        m.columns[3] = {x, 0, z, 1};
        out.push_back({m, green});
    }
    return out;
}

// Opacity is full from g = 2/3, while height grows on from 0.15 to 1.
HuntLook::Growth HuntLook::growth(double g) { return {0.85 * g + 0.15, std::min(1.5 * g, 1.0)}; }

std::vector<std::pair<std::string, std::string>> HuntLook::begin(std::string_view phase) {
    if (phase == "graze") return {{"rest", "idle"}};
    if (phase == "alert") return {{"motion", "idle"}, {"perform", "startled"}};
    if (phase == "flee") return {{"motion", "run"}};
    if (phase == "burn") return {{"motion", "idle"}, {"hold", "on"}, {"perform", "hurt"}};
    if (phase == "fall") return {{"perform", "tumble"}};
    return {};
}

} // namespace pelorix
