/*
 * Finds a stretch of a climbing clip that can repeat with little visible jump while the hips rise,
 * and turns climbing progress into clip time. Hip height and joint rotations are sampled at even
 * steps; a search shared with the ladder game then picks two samples by height gained and likeness
 * of pose. The result is three numbers, and nothing else is kept between calls.
 */
#include "activities/ClimbLoop.h"

#include "activities/Ladder.h"
#include "protocol/Brain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelorix {

namespace {

// The limit at zero is 1, so blending two equal rotations divides by 1 and not by zero.
double sinc(double x) {
    return x == 0 ? 1.0 : std::sin(x) / x;
}

Vec4d key(const GLTFModel::Channel& channel, std::size_t k, std::size_t width) {
    Vec4d v{};
    for (std::size_t i = 0; i < width; ++i)
        v[i] = double(channel.values[k * width + i]);
    return v;
}

} // namespace

// Times outside the keys hold the first or last key, and a time that is not a number gives the
// first. A channel with too few values gives zeros.
Vec4d ClimbLoop::value(const GLTFModel::Channel& channel, double t, std::size_t width) {
    const std::size_t keys = channel.times.size();
    if (keys == 0 || channel.values.size() < keys * width) return {};
    if (!(t > double(channel.times.front()))) return key(channel, 0, width);
    if (t >= double(channel.times.back())) return key(channel, keys - 1, width);
    std::size_t k = 1;
    while (k + 1 < keys && t > double(channel.times[k]))
        ++k;
    const Vec4d q0 = key(channel, k - 1, width);
    if (channel.step) return q0;
    Vec4d q1 = key(channel, k, width);
    const double t0 = double(channel.times[k - 1]);
    // The tiny floor keeps two keys at the same time from dividing by zero.
    const double u = (t - t0) / std::max(0.000000001, double(channel.times[k]) - t0);
    if (width != 4) return q0 + (q1 - q0) * u;
    // A quaternion and its negative are the same rotation; the flip makes the blend take the
    // shorter way.
    if (dot(q0, q1) < 0) q1 = q1 * -1.0;
    const double theta = 2 * std::atan2(length(q0 - q1), length(q0 + q1));
    const double s = 1 - u;
    // The weights equal sin(s * theta) / sin(theta) and its twin for u: halfway across 90 degrees
    // both are about 0.707.
    const Vec4d q = q0 * (sinc(s * theta) * s / sinc(theta)) + q1 * (sinc(u * theta) * u / sinc(theta));
    const double len = length(q);
    if (!(len > 0) || !std::isfinite(len)) return {0, 0, 0, 1};
    return q * (1 / len);
}

std::optional<ClimbLoop> ClimbLoop::measure(const GLTFModel& model, const GLTFModel::Clip& clip,
                                            std::size_t hips, double modelHeight) {
    const auto lift =
        std::find_if(clip.channels.begin(), clip.channels.end(), [&](const GLTFModel::Channel& c) {
            return c.node == hips && c.path == GLTFModel::Path::translation;
        });
    if (lift == clip.channels.end()) return std::nullopt;
    if (hips >= model.parents().size() || !model.parents()[hips]) return std::nullopt;
    if (!(clip.length > 0) || !(clip.length <= longest) || !(modelHeight > 0) || !std::isfinite(modelHeight))
        return std::nullopt;

    // A clip of 2 seconds gives 48 steps and 49 samples, the last exactly at its end; a very short
    // clip still gets two.
    const long n = std::lround(samples * clip.length);
    const std::size_t count = n >= 2 ? std::size_t(n) + 1 : 2;
    const auto times = [&](std::size_t k) { return double(k) * clip.length / double(count - 1); };
    const Mat4d parent = model.world(model.local(nullptr, 0))[*model.parents()[hips]].as<double>();

    std::vector<double> heights(count);
    for (std::size_t k = 0; k < count; ++k)
        heights[k] = parent.transformPoint(value(*lift, times(k), 3).xyz()).y / modelHeight;

    std::vector<const GLTFModel::Channel*> turning;
    for (const GLTFModel::Channel& c : clip.channels)
        if (c.path == GLTFModel::Path::rotation) turning.push_back(&c);
    // One row of quaternions per sample, one column per rotation channel.
    std::vector<Vec4d> turns(count * turning.size());
    for (std::size_t k = 0; k < count; ++k)
        for (std::size_t c = 0; c < turning.size(); ++c)
            turns[k * turning.size() + c] = value(*turning[c], times(k), 4);

    // The absolute value makes opposite signs of one rotation cost nothing; 0 means the same pose.
    const auto cost = [&](std::size_t i, std::size_t j) {
        double sum = 0;
        for (std::size_t c = 0; c < turning.size(); ++c)
            sum += 1 - std::abs(dot(turns[i * turning.size() + c], turns[j * turning.size() + c]));
        return sum;
    };
    const auto found = Brain::Ladder::climbLoop(heights, cost, std::size_t(samples * least));
    if (!found) return std::nullopt;
    return ClimbLoop{times(found->a), times(found->b), found->rise};
}

// Half blended with a loop from 0.8 shows 0.4 seconds. A full blend with nothing travelled shows
// the loop's start, so the two parts meet.
double ClimbLoop::time(double travelled, double into) const {
    if (!(into >= 1)) return (into > 0 ? into : 0) * from;
    return from + (to - from) * Brain::clamp(travelled, 0, 1);
}

} // namespace pelorix
