#pragma once
// The small numeric helpers every subsystem reaches for, with one rule for values that are no
// number: NaN never passes through them. finiteOr answers its fallback for NaN and both infinities;
// clamp01 reads NaN as 0 and clamps an infinity to the end it points at. A caller that wants an
// infinity read as 0 too says so: clamp01(finiteOr(v, 0)).
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pelorix {

// v when it is a finite number, otherwise the fallback.
inline double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// v within 0 to 1: NaN reads as 0, -inf as 0, +inf as 1.
inline double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

// The quiet NaN and the positive infinity, for code that answers or compares with them.
inline constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double positiveInfinity = std::numeric_limits<double>::infinity();

// A full turn in radians.
inline constexpr double twoPi = 2 * std::numbers::pi;

// v as the single-precision number the particle buffers store, rounded as the page's Math.fround does.
inline float f32(double v) { return static_cast<float>(v); }

// One of the ASCII digits 0 to 9, whatever the process locale holds.
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace pelorix
