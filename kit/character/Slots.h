#pragma once
// What a character is for the brain: its character file checked against its entry in the stage
// manifest. Every check stops at the first fault with one sentence that an author can act on.
#include "model/Math.h"
#include "platform/JSONText.h"
#include "platform/RawEnum.h"
#include "platform/Result.h"

#include <array>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Slots {

using Json = nlohmann::json;

// The one-sentence refusal of every character check.
struct Refused {
    std::string message;
    const std::string& description() const { return message; }
    friend bool operator==(const Refused&, const Refused&) = default;
};

template <class T> using Checked = Result<T, Refused>;

// A check's fault with its sentence.
inline Failed<Refused> refuse(std::string message) { return fail(Refused{std::move(message)}); }

struct Vec2 {
    double x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};
struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// The file's vector as the rig computes with it.
inline Vec3d toVec3d(const Vec3& v) { return {v.x, v.y, v.z}; }

// The four bones the rig code needs by name.
struct Bones {
    std::string hips, chest, neck, head;
    friend bool operator==(const Bones&, const Bones&) = default;
};

// The bone names of the common humanoid rig, used when the manifest names none.
inline const Bones humanoidBones{"mixamorigHips", "mixamorigSpine2", "mixamorigNeck", "mixamorigHead"};

enum class Rig { quad, humanoid };

struct Eyes {
    std::string bone;
    std::array<Vec3, 2> at;
    std::array<Vec3, 2> out;
    Vec2 size;
    int lid = 0;
    int lash = 0;
    Vec3 up{0, 1, 0};
    friend bool operator==(const Eyes&, const Eyes&) = default;
};

struct Jaw {
    struct Upper {
        std::string bone;
        Vec3 axis;
        double open = 0;
        friend bool operator==(const Upper&, const Upper&) = default;
    };
    std::string bone;
    Vec3 lip;
    Vec3 axis;
    double open = 0;
    // Present for a made jaw: the rig adds a joint of its own, placed by this point and the lip.
    std::optional<Vec3> hinge;
    std::optional<Upper> upper;
    friend bool operator==(const Jaw&, const Jaw&) = default;
};

struct Arms {
    double forward = 0;
    double out = 0;
    friend bool operator==(const Arms&, const Arms&) = default;
};

// Seconds into a clip during which the pet breathes fire.
struct FireWindow {
    double from = 0;
    double to = 0;
    friend bool operator==(const FireWindow&, const FireWindow&) = default;
};

// How a character flies: a flight of its own, named, or on wings.
struct Flight {
    enum class Kind { own, wings };
    Kind kind = Kind::wings;
    std::string name; // only for a flight of its own

    static Flight own(std::string name) { return Flight{Kind::own, std::move(name)}; }
    static Flight wings() { return Flight{Kind::wings, {}}; }
    friend bool operator==(const Flight&, const Flight&) = default;
};

// The validated character. Equality is field by field; a NaN anywhere never compares equal.
struct Character {
    std::string character;
    std::string model;
    std::string zones;
    std::map<std::string, std::string> slots;
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> variants;
    std::map<std::string, std::vector<std::string>> groups;
    std::map<std::string, double> pace;
    std::optional<Eyes> eyes;
    std::optional<Jaw> jaw;
    double flame = 1;
    Bones bones = humanoidBones;
    std::map<std::string, std::vector<FireWindow>> fire;
    Rig rig = Rig::humanoid;
    std::map<std::string, Arms> arms;
    std::map<std::string, std::string> scenes;
    std::optional<Flight> flight;
    friend bool operator==(const Character&, const Character&) = default;
};

// The 31 slots every character defines, in their fixed order.
inline constexpr std::array<std::string_view, 31> slots = {
    "idle",  "walk",     "sit",     "greet",  "laugh",   "hurt",   "hug",    "sleep",
    "happy", "startled", "annoyed", "spar",   "run",     "wave",   "heart",  "celebrate",
    "dance", "jump",     "flip",    "giggle", "clap",    "bow",    "scared", "sad",
    "angry", "sulk",     "play",    "sing",   "pastime", "shiver", "tumble"};
// Slots a character may add for the activities and flight.
inline constexpr std::array<std::string_view, 7> sceneSlots = {
    "dig", "climb", "fallright", "fallleft", "riseright", "riseleft", "fly"};
inline constexpr std::array<std::string_view, 4> groups = {"mood", "interaction", "timeOfDay", "others"};
// Slots that always play the first clip of their list.
inline constexpr std::array<std::string_view, 2> firstOnly = {"idle", "walk"};
// Slot name to motion name for the slots that are motions of the same name.
const std::map<std::string, std::string>& motionSlots();

// Reads a character from the bytes of its character file and of the stage manifest.
Checked<Character> readCharacter(std::string_view file, std::string_view manifest);
// The same from values already parsed; a null pointer stands for an absent value.
Checked<Character> readCharacter(const Json* file, const Json* manifest);

bool canFly(const Character& character);

// The pace of a clip of the manifest's clip list: how far an in-place clip carries the pet in one
// second (the length of its "travel" over its "duration"). Only the first entry of that name counts.
// The brain also takes a non-zero number as "inPlace" (inPlaceNumbers); the native stage only true.
std::optional<double> clipPace(const Json& clips, const std::string& clip, bool inPlaceNumbers);

// Readers of the character's parts; each takes the value under its key, null for absent.
Checked<Bones> readBones(const Json* value);
Rig readRig(const Json* value);
Checked<double> readFlame(const Json* value);
Checked<std::vector<FireWindow>> readFire(const Json* value, double duration);
Checked<std::optional<Eyes>> readEyes(const Json* value);
Checked<std::optional<Jaw>> readJaw(const Json* value);
Checked<std::map<std::string, Arms>> readArms(const Json* value, const std::set<std::string>& clips);
Checked<std::optional<Flight>> readFlight(const Json* value);

// Whether the pet breathes fire in the frame now drawn.
bool breathingFire(bool aimed, const std::optional<std::vector<FireWindow>>& windows, double time,
                   double length, bool winged, std::string_view playing, bool resting);

// The value readers every check uses. Booleans never count as numbers; a member of no object, or of a
// null pointer, is none, so lookups chain.
using JSONText::finiteNumber;
using JSONText::member;
std::optional<Vec3> vector3(const Json* value);
std::optional<Vec3> unit3(const Json* value);
std::optional<double> angle(const Json* value);
std::optional<std::string> name(const Json* value);
bool nullish(const Json* value);
// The text form of any value, as refusal sentences quote it: "undefined" for absent, "null", a
// text as it is, a number as the scripts write it (true 1, false 0).
std::string text(const Json* value);
// "#rrggbb" as 0xRRGGBB; the brain's reader takes lower-case digits only, the native stage's either case.
std::optional<int> color(const Json* value, bool anyCase = false);
std::optional<std::array<Vec3, 2>> vectors(const Json* value);
std::optional<double> turn(const Json* value);

} // namespace pelorix::Brain::Slots

PELORIX_RAW_NAMES(pelorix::Brain::Slots::Rig, "quad", "humanoid");
