#pragma once
// A voice clip: a recorded line or pet sound with the track of mouth levels that opens the jaw while
// it plays. The talking mouth makes the same record from text, with an empty id and no audio.
#include <optional>
#include <string>

namespace pelorix::Brain::Voice {

namespace VOICE {
inline constexpr double fps = 30.0;     // mouth level frames per second
inline constexpr double longest = 9.0;  // longest clip in seconds
inline constexpr double voiced = 0.6;   // share of line picks that prefer voiced lines
} // namespace VOICE

struct Clip {
    std::string id;
    std::string lang;                 // a speech language, "x" for a sound, empty for a made-up track
    std::optional<std::string> text;  // the line, for language clips
    std::optional<std::string> sound; // the sound name, for sound clips
    double seconds = 0;
    double open = 0;    // widest jaw opening, 0 to 1
    std::string levels; // one digit 0 to 9 per frame
    friend bool operator==(const Clip&, const Clip&) = default;
};

// The jaw opening t seconds into the clip, the levels joined by straight lines between frames;
// absent outside the clip.
std::optional<double> openingAt(const Clip& clip, double t);

// A clip that started at `from` and the time now: whether a voiced line is still being heard.
struct Playing {
    Clip clip;
    double from = 0;
};
bool lineSpeaking(const std::optional<Playing>& playing, double now);

} // namespace pelorix::Brain::Voice
