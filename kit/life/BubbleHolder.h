#pragma once
// Which text the speech bubble shows and for how long: plain texts the user asked for, shouts and
// the pet's own lines; a waiting text can go stale, a shout or a line interrupts a plain text that
// then comes back, and a bubble stays up at least as long as its voice clip plays.
#include "protocol/Kinds.h"

#include <optional>
#include <string>
#include <string_view>

namespace pelorix::Brain::Bubble {

namespace BUBBLE {
inline constexpr double base = 3.0;     // hold before the per-character part
inline constexpr double perChar = 0.06; // per Unicode scalar
inline constexpr double min = 6.0;      // shortest hold of a plain text
inline constexpr double max = 14.0;     // longest hold of a plain text
inline constexpr double waitS = 1800;   // how long a plain or shouted text may wait
inline constexpr double shout = 2.5;    // hold of a shout
struct Line {
    double min = 3.5, max = 6.0, waitS = 2.0;
};
inline constexpr Line line{};
inline constexpr double voiceAfter = 0.4; // the bubble stays this long after its clip
} // namespace BUBBLE

struct Shown {
    std::string text; // trimmed
    double until = 0;
    std::string tone; // "plain", "shout" or "line"
    double voiced = 0; // seconds of the clip that speaks it, 0 when none
    friend bool operator==(const Shown&, const Shown&) = default;
};

double holdSeconds(std::string_view text, std::string_view tone);
double holdVoiced(std::string_view text, std::string_view tone, double voiced);
// Bubbles show only on a shown stage in the idle or active state.
bool bubbleAllowed(std::optional<RunMode> mode, std::optional<PetState> state);

class Holder {
  public:
    void say(std::string_view text, double at, std::string_view tone, double voiced);
    // The text to show now, if any.
    std::optional<Shown> step(double now, bool allowed);
    void clear();
    bool waiting() const { return queued_.has_value() || after_.has_value(); }
    const std::optional<Shown>& shown() const { return shown_; }

  private:
    struct Text {
        std::string text;
        double at = 0;
        std::string tone;
        double voiced = 0;
    };
    std::optional<Text> queued_;
    std::optional<Shown> shown_;
    std::optional<Text> after_;
};

} // namespace pelorix::Brain::Bubble
