/*
 * Turns a playback time into a jaw opening by interpolating between the digits of a clip's level
 * track, and reuses the same range check to tell whether a clip with words is still playing.
 */
#include "life/VoiceClip.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace pelorix::Brain::Voice {

std::optional<double> openingAt(const Clip& clip, double t) {
    // Negated so that a NaN time also counts as outside the clip.
    if (!(t >= 0 && t < clip.seconds)) return std::nullopt;
    const double b = t * VOICE::fps;
    const double i = std::floor(b);
    auto level = [&](double k) -> double {
        if (clip.levels.empty()) return 0;
        const double lastIndex = static_cast<double>(clip.levels.size() - 1);
        // Frames past the end of the track hold its last digit.
        const char c = clip.levels[static_cast<std::size_t>(k < lastIndex ? k : lastIndex)];
        return c >= '0' && c <= '9' ? c - '0' : std::numeric_limits<double>::quiet_NaN();
    };
    const double here = level(i);
    // With levels "09", open 0.5 and t = 1/60, b is 0.5, so 4.5 / 9 * 0.5 gives 0.25.
    return (here + (b - i) * (level(i + 1) - here)) / 9 * clip.open;
}

bool lineSpeaking(const std::optional<Playing>& playing, double now) {
    return playing && playing->clip.text && !playing->clip.text->empty() &&
           openingAt(playing->clip, now - playing->from).has_value();
}

} // namespace pelorix::Brain::Voice
