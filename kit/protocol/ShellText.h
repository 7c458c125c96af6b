#pragma once
// The one place where the shell writes a message for the stage. Each writer takes typed values and
// gives one compact JSON text with a fixed key order and fixed number forms, built by concatenation
// rather than by a general encoder, so every text is exactly predictable. Values that could break
// the text or fall outside what the stage accepts are cleaned, bounded or replaced first: every text
// a writer gives passes the catalogue's checks for its message.
#include "platform/RawEnum.h"
#include "protocol/Kinds.h"
#include "protocol/WeatherKind.h"
#include "protocol/World.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pelorix::ShellText {

// How a text is said.
enum class Tone { plain, shout };
// The events of the partner ball toss.
enum class Duo { hold, theirs, throw_, ballIn, missed, round, end };
// The two moments of the level-up show at which the stage is told.
enum class LevelPhase { glow, arrive };

// Messages without fields.
inline constexpr char render[] = R"({"t":"render"})";
inline constexpr char selftest[] = R"({"t":"selftest"})";
inline constexpr char stats[] = R"({"t":"stats"})";
inline constexpr char named[] = R"({"t":"named"})";
inline constexpr char hitches[] = R"({"t":"hitches"})";
inline constexpr char timers[] = R"({"t":"timers"})";
inline constexpr char recognizer[] = R"({"t":"recognizer"})";
inline constexpr char loseContext[] = R"({"t":"loseContext"})";
inline constexpr char ladder[] = R"({"t":"ladder"})";
inline constexpr char flyNow[] = R"({"t":"flyNow"})";
inline constexpr char sceneStop[] = R"({"t":"sceneStop"})";

// A coordinate-like number: non-finite as 0, bounded to -100000..100000, rounded to hundredths
// (halves away from zero), whole values without a fraction.
std::string number(double value);

// The session's opening message. The pet height is bounded to the catalogue's 40..600; a character
// that is not a name is written as "fox"; facing becomes -1, 0 or 1.
std::string initial(RunMode mode, bool debug, double petHeight, double x, double y, std::int64_t facing,
                    std::string_view character);
// The first 16 usable displays. A display with a non-finite value is left out; sizes are bounded to
// 1..100000 and scales to 0.5..4. Absent when no display is left, as the stage needs at least one.
std::optional<std::string> world(std::span<const WorldDisplay> displays);
// The pet window's rectangle and scale (size bounded to 1..100000, scale to 0.5..4).
std::string placed(const WorldPlacement& placement);
std::string page(const WorldRect& rect);
// A cursor sample. The number is kept within the stage's exact integers and the time stamp, in
// ten-thousandths of a second, within 0..1000000000.
std::string cursor(double x, double y, std::uint64_t seq, double at);
std::string button(bool down, double x, double y);
std::string state(PetState state, bool lowPower, bool thermal);
std::string weather(WeatherKind kind, std::int64_t level);
// The first five items that are names; the others are skipped.
std::string outfit(std::span<const std::string> items);
std::string wander(bool on);
std::string pace(bool fast);
std::string size(double petHeight);
std::string freeze(std::int64_t ms);
std::string mute(bool on);
std::string overlay(bool on);
std::string room(bool on);
std::string weatherScene(bool on);
std::string gamePlayer(bool on);
std::string come(double x, double y);
std::string walk(double x);
// The port is bounded to 1024..65535.
std::string walls(std::int64_t port);
std::string activity(NeedActivity kind);
std::string game(SoloGame name);
std::string away(Absence since);
std::string daytime(HourBucket hour, DayKind week, Season season, bool bed);
// "gift" or "letter" as given, anything else "none".
std::string carry(std::string_view what);
// "petals" for a rose, confetti for anything else.
std::string shower(std::string_view gift);
std::string duo(Duo what, std::int64_t ms, std::string_view height, std::string_view outcome);
std::string celebrate(OccasionKind occasion);
std::string levelup(LevelPhase phase);
std::string fun(double level);
// Stored pet memory handed back to the stage, and tuning numbers: named, finite entries only, the 64
// smallest keys, values bounded to ±1e9 and rounded to thousandths.
std::string kept(const std::map<std::string, double>& numbers);
std::string tune(const std::map<std::string, double>& numbers);
// "heart" or "wave" as given, anything else "mark".
std::string emote(std::optional<std::string_view> name);

// Free text to say: cleaned of control and format characters, cut to 240 characters and 240 UTF-16
// code units, escaped. Absent when nothing but white space is left.
std::optional<std::string> say(std::string_view text, Tone tone);
std::optional<std::string> clip(std::string_view name);
std::optional<std::string> partner(bool on, std::string_view character, bool known);
std::optional<std::string> scene(std::string_view name, std::int64_t seed, std::string_view role,
                                 std::int64_t into);
std::optional<std::string> felt(std::string_view gesture, std::string_view zone, std::int64_t count);

} // namespace pelorix::ShellText

PELORIX_RAW_NAMES(pelorix::ShellText::Tone, "plain", "shout");
PELORIX_RAW_NAMES(pelorix::ShellText::Duo, "hold", "theirs", "throw", "ballIn", "missed", "round", "end");
PELORIX_RAW_NAMES(pelorix::ShellText::LevelPhase, "glow", "arrive");
