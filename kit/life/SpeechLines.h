#pragma once
// The moments the brain speaks at, the speech constants and languages, and the choice of a speech
// language and character family.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Speech {

namespace SPEECH {
inline constexpr int least = 5;      // fewest lines a moment has in every language
inline constexpr int chars = 40;     // most Unicode scalars in one line
inline constexpr double gap = 3.0;   // least seconds between two lines of one speaker
inline constexpr double keep = 5.0;  // seconds a queued moment stays due
inline constexpr int queue = 3;      // most moments waiting
} // namespace SPEECH

// The speech languages, in the order the file's languages are read and checked.
inline constexpr std::array<std::string_view, 5> languages{"en", "tr", "ja", "de", "es"};

namespace LINES {
inline constexpr std::string_view declined = "need.declined";
inline constexpr std::string_view after = "need.after";
inline constexpr std::string_view sulking = "sulk";
inline constexpr std::string_view sulkOver = "sulk.over";
inline constexpr std::string_view hunt = "hunt";
inline constexpr std::string_view huntGot = "hunt.got";
inline constexpr std::string_view hoard = "hoard";
inline constexpr std::string_view woken = "wake";
inline constexpr std::string_view roused = "need.woken";
inline constexpr std::string_view way = "need.way";

using Moments = std::map<std::string_view, std::string_view>;
// Activity kind to moment.
inline const Moments play{{"fridge", "fridge.eat"}, {"bath", "bath.in"}, {"tv", "tv.watch"}};
// Ladder occasion to moment.
inline const Moments ladder{{"mount", "ladder.start"},   {"top", "ladder.reach"},   {"knocked", "ladder.knocked"},
                            {"quit", "ladder.quit"},     {"missed", "ladder.missed"}, {"gaveup", "ladder.gaveup"},
                            {"land", "ladder.fall"},     {"again", "ladder.getup"}, {"last", "ladder.last"},
                            {"sulk", "ladder.sulk"},     {"strain", "ladder.hit"},  {"sure", "ladder.sure"},
                            {"held", "ladder.unshaken"}, {"got", "ladder.got"},     {"won", "ladder.won"}};
// Bug chase occasion to moment.
inline const Moments bug{{"start", "bug.start"}, {"near", "bug.near"}, {"caught", "bug.caught"},
                         {"escaped", "bug.escaped"}};
// Flight occasion to moment.
inline const Moments fly{{"up", "fly.up"}, {"down", "fly.down"}};
// Game occasion to moment.
inline const Moments game{{"fetch", "game.fetch"},
                          {"fetchTired", "game.fetch.tired"},
                          {"copycat", "game.copycat"},
                          {"copycatRow", "game.copycat.row"},
                          {"copycatAgain", "game.copycat.again"},
                          {"hide", "game.hide"},
                          {"hideFound", "game.hide.found"},
                          {"hideHere", "game.hide.here"},
                          {"bored", "game.bored"}};
} // namespace LINES

// The first of the user's preferred languages (tags such as de-CH or pt_BR, most preferred first)
// that is a speech language, else "en".
std::string speechLanguage(const std::vector<std::optional<std::string>>& preferred);
// "dragon" for a character whose name begins with "dragon", else "fox".
std::string speechFamily(std::string_view character);

} // namespace pelorix::Brain::Speech
