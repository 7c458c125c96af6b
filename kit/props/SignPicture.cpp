/*
 * Paints the sign board in memory by testing sample points against simple geometry, without a
 * drawing library. Each texel is probed at 16 points: the rounded board decides how opaque it is,
 * and the chosen mark, held as one inside-or-outside test, decides how far its colour moves from
 * board to ink. The shapes are given in texels with y growing downwards, so they are tied to the
 * picture's fixed size.
 */
#include "props/SignPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace pelorix {

namespace {

using Inside = std::function<bool(double x, double y)>;

bool inRect(double x, double y, double l, double t, double w, double h) {
    return x >= l && x <= l + w && y >= t && y <= t + h;
}

// Projects the point onto the line and clamps t to the segment, which gives thick strokes round
// ends. The two ends must differ, or the division is 0 / 0.
double segmentDistance(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Clamps the point to the rectangle shrunk by r and measures to there. With the board's values,
// (3, 3) clamps to (16, 16), 18.4 away and beyond r = 14. Twice r must not exceed w or h, since
// std::clamp needs its bounds in order.
bool inRounded(double x, double y, double l, double t, double w, double h, double r) {
    if (!inRect(x, y, l, t, w, h)) return false;
    const double cx = std::clamp(x, l + r, l + w - r), cy = std::clamp(y, t + r, t + h - r);
    return std::hypot(x - cx, y - cy) <= r;
}

} // namespace

std::vector<std::uint8_t> SignPicture::paint(bool bath) {
    const std::array<std::uint8_t, 3> board{251, 247, 239};
    const std::array<std::uint8_t, 3> ink = bath ? std::array<std::uint8_t, 3>{47, 111, 159}
                                                  : std::array<std::uint8_t, 3>{38, 65, 94};
    Inside mark;
    if (bath) {
        mark = [](double x, double y) {
            // The tub: a band with rounded lower corners, its rim, feet and tap, and three bubbles.
            const bool tub = inRect(x, y, 30, 30, 68, 9) || inRect(x, y, 39, 39, 50, 9) ||
                             std::hypot(x - 39, y - 39) <= 9 || std::hypot(x - 89, y - 39) <= 9;
            const bool parts = inRect(x, y, 26, 27, 76, 5) || inRect(x, y, 38, 47, 5, 6) ||
                               inRect(x, y, 85, 47, 5, 6) || inRect(x, y, 90, 15, 4, 13) || inRect(x, y, 84, 13, 10, 4);
            const auto ring = [x, y](double cx, double cy, double r) {
                return std::abs(std::hypot(x - cx, y - cy) - r) <= 1.5;
            };
            return tub || parts || ring(46, 20, 5) || ring(58, 13, 4) || ring(68, 21, 3.5);
        };
    } else {
        mark = [](double x, double y) {
            // "WC" in thick strokes, centred on the board.
            constexpr double half = 3.6;
            const std::array<std::array<double, 2>, 5> w{{{26, 19}, {33, 49}, {41, 27}, {49, 49}, {56, 19}}};
            for (std::size_t i = 0; i + 1 < w.size(); ++i)
                if (segmentDistance(x, y, w[i][0], w[i][1], w[i + 1][0], w[i + 1][1]) <= half) return true;
            const double cx = 86, cy = 34, r = 13.5;
            const double angle = std::atan2(y - cy, x - cx);
            // Leaves out the quarter turn facing right, 45 degrees either side of the x axis,
            // which makes the ring a C.
            const bool open = std::abs(angle) < std::numbers::pi / 4;
            return !open && std::abs(std::hypot(x - cx, y - cy) - r) <= half;
        };
    }
    std::vector<std::uint8_t> out(std::size_t(width) * height * 4, 0);
    constexpr int samples = 4;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            int onBoard = 0, onMark = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double x = px + (sx + 0.5) / samples, y = py + (sy + 0.5) / samples;
                    if (!inRounded(x, y, 2, 2, 124, 60, 14)) continue;
                    ++onBoard;
                    if (mark(x, y)) ++onMark;
                }
            std::uint8_t* t = out.data() + (std::size_t(py) * width + std::size_t(px)) * 4;
            // Texels off the board stay all zero, and the share below is never divided by zero.
            if (onBoard == 0) continue;
            // The share counts only samples on the board, so a rim texel keeps its full colour and
            // alpha alone carries the edge. With 8 samples on the board and 4 on the mark, the
            // share is 0.5 and alpha is 128.
            const double share = double(onMark) / onBoard;
            for (std::size_t c = 0; c < 3; ++c)
                t[c] = std::uint8_t(std::lround(board[c] + (ink[c] - board[c]) * share));
            t[3] = std::uint8_t(std::lround(255.0 * onBoard / (samples * samples)));
        }
    return out;
}

} // namespace pelorix
