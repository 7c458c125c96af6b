#pragma once
// A mouth track made up from text when a line has no recorded clip: one jaw bump per syllable (or
// per kana or ideograph), with pauses at commas and full stops; and short chirp tracks for a few
// pet sounds. Pure: the same text and language always give the same track.
#include "life/VoiceClip.h"

#include <optional>
#include <string_view>

namespace pelorix::Brain::Talk {

inline constexpr double fps = 30.0;
inline constexpr double syllable = 0.2; // one syllable bump, also one digit
inline constexpr double mora = 0.13;    // one kana or ideograph bump
inline constexpr double open = 0.6;     // the track's widest opening
inline constexpr double longest = 4.0;  // at most 120 frames
inline constexpr double comma = 0.15;
inline constexpr double stop = 0.25;

// The track of a line in a speech language, or nothing when it holds no letter and no number.
std::optional<Voice::Clip> talkClip(std::string_view text, std::string_view lang);
// The track of a pet sound with a chirp ("happy", "laugh", ...), or nothing.
std::optional<Voice::Clip> chirpClip(std::string_view sound);

} // namespace pelorix::Brain::Talk
