#pragma once
// A scene's two plans laid out in time. Both peers build the same timeline from the same file and
// seed, so no timeline or position ever crosses the network; the draws and their order are therefore
// part of the format.
#include "scenes/Entry.h"
#include "scenes/File.h"
#include "scenes/Pace.h"
#include "scenes/Role.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Scenes {

struct Timeline {
    std::string name;
    std::vector<std::string> props;
    // The scene's length: the latest end of any entry.
    double seconds = 0;
    std::vector<Entry> lead;
    std::vector<Entry> follow;

    const std::vector<Entry>& operator[](Role role) const { return role == Role::lead ? lead : follow; }
    std::vector<Entry>& operator[](Role role) { return role == Role::lead ? lead : follow; }

    friend bool operator==(const Timeline&, const Timeline&) = default;
};

// The scene's timeline for the seed; absent (and nothing drawn) when the file has no such scene or it
// has no variant. A pace given overrides every move's own (reduced motion walks).
std::optional<Timeline> timeline(const File& file, std::string_view name, std::uint32_t seed,
                                 std::optional<Pace> pace);

// The speed of a pace named by the text; NaN for no text or another one.
double speed(const std::string* pace);

// Where a pet whose entries these are stands at time t, starting from home.
double placeAt(std::span<const Entry> entries, double t, double home);

// The entries as they are for a pet joining the scene `into` seconds after its start: steps already
// over are dropped, running ones shortened or continued, and the state that turns and rests set is
// set at once.
std::vector<Entry> from(std::span<const Entry> entries, double into);

// The step as the pet can perform it: a play of a slot it cannot play becomes a wait as long, a rest
// in such a slot rests idle.
Step performable(const Step& step, const std::optional<Value::Object>& slots);

} // namespace pelorix::Brain::Scenes
