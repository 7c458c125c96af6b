#pragma once
// The brain's codec: the in-process brain speaks the same protocol as the web stage, so the shell
// treats both stages alike. Shell texts are read into typed messages, and the brain's own messages
// are checked against the catalogue and written as text.
#include "protocol/StagePayloads.h"
#include "protocol/World.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix::Brain::Bridge {

inline constexpr int version = 1;
// Largest shell text, in UTF-16 code units, and largest text the brain writes.
inline constexpr std::size_t maxBytes = 8192;

// Named numbers of a report ("kept", "tune", "keep").
using Numbers = std::map<std::string, double>;

// The cases of ShellMessage, one record each.
namespace ShellCases {

struct Init {
    std::string mode;
    bool debug = false;
    double petHeight = 0;
    std::string character;
    double x = 0;
    double y = 0;
    int facing = 0;
    friend bool operator==(const Init&, const Init&) = default;
};
struct World {
    std::vector<WorldDisplay> displays;
    friend bool operator==(const World&, const World&) = default;
};
struct Placed {
    double x = 0, y = 0, w = 0, h = 0, scale = 0;
    friend bool operator==(const Placed&, const Placed&) = default;
};
struct Page {
    double x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Page&, const Page&) = default;
};
struct Cursor {
    double x = 0, y = 0;
    std::int64_t seq = 0;
    double at = 0;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};
struct Button {
    bool down = false;
    double x = 0, y = 0;
    friend bool operator==(const Button&, const Button&) = default;
};
struct State {
    std::string state;
    bool lowPower = false;
    bool thermal = false;
    friend bool operator==(const State&, const State&) = default;
};
struct Weather {
    std::string kind;
    int level = 0;
    friend bool operator==(const Weather&, const Weather&) = default;
};
struct Say {
    std::string text;
    std::string tone;
    friend bool operator==(const Say&, const Say&) = default;
};
struct Outfit {
    std::vector<std::string> items;
    friend bool operator==(const Outfit&, const Outfit&) = default;
};
struct Wander {
    bool on = false;
    friend bool operator==(const Wander&, const Wander&) = default;
};
struct Size {
    double petHeight = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
struct Pace {
    bool fast = false;
    friend bool operator==(const Pace&, const Pace&) = default;
};
struct Come {
    double x = 0, y = 0;
    friend bool operator==(const Come&, const Come&) = default;
};
struct Kept {
    Numbers numbers;
    friend bool operator==(const Kept&, const Kept&) = default;
};
struct Tune {
    Numbers numbers;
    friend bool operator==(const Tune&, const Tune&) = default;
};
struct Activity {
    std::string kind;
    friend bool operator==(const Activity&, const Activity&) = default;
};
struct Game {
    std::string name;
    friend bool operator==(const Game&, const Game&) = default;
};
struct Partner {
    bool on = false;
    std::string character;
    bool known = false;
    friend bool operator==(const Partner&, const Partner&) = default;
};
struct Scene {
    std::string name;
    std::uint32_t seed = 0;
    std::string role;
    double into = 0;
    friend bool operator==(const Scene&, const Scene&) = default;
};
struct Felt {
    std::string gesture;
    std::string zone;
    int count = 0;
    friend bool operator==(const Felt&, const Felt&) = default;
};
struct Emote {
    std::string name;
    friend bool operator==(const Emote&, const Emote&) = default;
};
struct Away {
    std::string since;
    friend bool operator==(const Away&, const Away&) = default;
};
struct Daytime {
    std::string hour;
    std::string week;
    std::string season;
    bool bed = false;
    friend bool operator==(const Daytime&, const Daytime&) = default;
};
struct Fun {
    double level = 0;
    friend bool operator==(const Fun&, const Fun&) = default;
};
struct Celebrate {
    std::string occasion;
    friend bool operator==(const Celebrate&, const Celebrate&) = default;
};
struct Levelup {
    std::string phase;
    friend bool operator==(const Levelup&, const Levelup&) = default;
};
struct Shower {
    std::string kind;
    friend bool operator==(const Shower&, const Shower&) = default;
};
struct Carry {
    std::string what;
    friend bool operator==(const Carry&, const Carry&) = default;
};
struct Duo {
    std::string what;
    double ms = 0;
    std::string height;
    std::string outcome;
    friend bool operator==(const Duo&, const Duo&) = default;
};
struct Clip {
    std::string name;
    friend bool operator==(const Clip&, const Clip&) = default;
};
struct Walk {
    double x = 0;
    friend bool operator==(const Walk&, const Walk&) = default;
};
struct Freeze {
    double ms = 0;
    friend bool operator==(const Freeze&, const Freeze&) = default;
};
// "mute", "overlay", "room", "weatherScene" or "gamePlayer".
struct DebugSwitch {
    std::string name;
    bool on = false;
    friend bool operator==(const DebugSwitch&, const DebugSwitch&) = default;
};
// "render", "selftest", "stats", "named", "hitches", "timers", "recognizer", "loseContext" or "walls".
struct Ask {
    std::string name;
    friend bool operator==(const Ask&, const Ask&) = default;
};
struct SceneStop {
    friend bool operator==(const SceneStop&, const SceneStop&) = default;
};
struct FlyNow {
    friend bool operator==(const FlyNow&, const FlyNow&) = default;
};
struct Ladder {
    friend bool operator==(const Ladder&, const Ladder&) = default;
};

} // namespace ShellCases

// A shell-to-stage message, typed. One case per message, except the debug switches and the requests
// without fields, which share a case carrying the message's name.
struct ShellMessage {
    using Init = ShellCases::Init;
    using World = ShellCases::World;
    using Placed = ShellCases::Placed;
    using Page = ShellCases::Page;
    using Cursor = ShellCases::Cursor;
    using Button = ShellCases::Button;
    using State = ShellCases::State;
    using Weather = ShellCases::Weather;
    using Say = ShellCases::Say;
    using Outfit = ShellCases::Outfit;
    using Wander = ShellCases::Wander;
    using Size = ShellCases::Size;
    using Pace = ShellCases::Pace;
    using Come = ShellCases::Come;
    using Kept = ShellCases::Kept;
    using Tune = ShellCases::Tune;
    using Activity = ShellCases::Activity;
    using Game = ShellCases::Game;
    using Partner = ShellCases::Partner;
    using Scene = ShellCases::Scene;
    using Felt = ShellCases::Felt;
    using Emote = ShellCases::Emote;
    using Away = ShellCases::Away;
    using Daytime = ShellCases::Daytime;
    using Fun = ShellCases::Fun;
    using Celebrate = ShellCases::Celebrate;
    using Levelup = ShellCases::Levelup;
    using Shower = ShellCases::Shower;
    using Carry = ShellCases::Carry;
    using Duo = ShellCases::Duo;
    using Clip = ShellCases::Clip;
    using Walk = ShellCases::Walk;
    using Freeze = ShellCases::Freeze;
    using DebugSwitch = ShellCases::DebugSwitch;
    using Ask = ShellCases::Ask;
    using SceneStop = ShellCases::SceneStop;
    using FlyNow = ShellCases::FlyNow;
    using Ladder = ShellCases::Ladder;

    using Case = std::variant<Init, World, Placed, Page, Cursor, Button, State, Weather, Say, Outfit, Wander,
                              Size, Pace, Come, Kept, Tune, Activity, Game, Partner, Scene, Felt, Emote, Away,
                              Daytime, Fun, Celebrate, Levelup, Shower, Carry, Duo, Clip, Walk, Freeze,
                              DebugSwitch, Ask, SceneStop, FlyNow, Ladder>;
    Case value;

    ShellMessage() : value(std::in_place_index<0>) {}
    template <class C>
    requires std::is_constructible_v<Case, C&&> &&
        (!std::is_same_v<std::remove_cvref_t<C>, ShellMessage>)ShellMessage(C&& c)
        : value(std::forward<C>(c)) {}

    // The message's name; for a debug switch or a request, the name it carries.
    std::string_view kind() const;
    template <class C> const C* as() const { return std::get_if<C>(&value); }

    friend bool operator==(const ShellMessage&, const ShellMessage&) = default;
};

// A message the brain sends to the shell, typed, with the payload records the shell reads too.
struct StageMessage {
    using Hit = StageHit;
    using Want = StageWant;
    using Ball = StageBall;
    using Gesture = StageGesture;
    using Motion = StageMotion;
    using Sound = StageSound;
    using Voice = StageVoice;
    using Keep = StageKeep;
    using Activity = StageActivity;
    using Game = StageGame;
    using Speak = StageSpeak;
    using Touch = StageTouch;
    using Error = StageError;

    using Case = std::variant<Hit, Want, Ball, Gesture, Motion, Sound, Voice, Keep, Activity, Game, Speak,
                              Touch, Error>;
    Case value;

    StageMessage() : value(std::in_place_index<0>) {}
    template <class C>
    requires std::is_constructible_v<Case, C&&> &&
        (!std::is_same_v<std::remove_cvref_t<C>, StageMessage>)StageMessage(C&& c)
        : value(std::forward<C>(c)) {}

    // The message's name.
    std::string_view kind() const;
    // Its JSON members, name to value, without "t".
    nlohmann::json fields() const;
    template <class C> const C* as() const { return std::get_if<C>(&value); }

    friend bool operator==(const StageMessage&, const StageMessage&) = default;
};

// Reads a shell-to-stage text: absent when it is too long, not a JSON object, names no shell-to-stage
// message of the catalogue, or a listed field is missing or invalid. Unlisted members are dropped.
std::optional<ShellMessage> decode(std::string_view text);
// Whether the catalogue admits the message: a stage-to-shell kind with exactly its fields, each valid.
bool acceptable(const StageMessage& message);
// The message as compact JSON with sorted keys and numbers rounded to hundredths; absent when it is
// not acceptable or the text would be too long.
std::optional<std::string> encode(const StageMessage& message);
// Whether the shell-to-stage message of that name exists for debugging only.
bool debugOnly(std::string_view name);

} // namespace pelorix::Brain::Bridge
