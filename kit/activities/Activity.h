#pragma once
// The activities' namespace: the built-in furniture scenes and the substitute scenes a character may
// play instead, which scene an activity or a nap plays, the activity constants, the answers to an
// activity request and to a partner's action during one, and the easing and prop placement the scene
// player uses. The tables are built in code once, on first use, and never change.
#include "activities/Scene.h"
#include "platform/RawEnum.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::Brain::Activity {

inline constexpr double bathSeconds = 15;
inline constexpr double toiletSeconds = 8.5;
inline constexpr double rockSeconds = 7;
inline constexpr Poke poke{1.5, 0.35};
struct RockAside {
    double behind, out; // pet heights
};
inline constexpr RockAside rockAside{0.3, -0.46};
inline constexpr double hoardTop = 0.2; // pet heights
inline constexpr double choreWait = 8;  // seconds
inline constexpr double sceneWait = 120;
inline constexpr double sceneGuard = 600;

inline constexpr std::array<std::string_view, 6> kinds{"toilet", "fridge", "bed", "bench", "tv", "bath"};
inline constexpr std::array<std::string_view, 5> standInNames{"den", "cave", "falls", "rock", "hoard"};

using SceneMap = std::map<std::string, Scene, std::less<>>;

// The six furniture scenes by activity kind.
const SceneMap& scenes();
// The substitute scenes by name.
const SceneMap& standIns();
std::optional<Scene> toilet();
std::optional<Scene> bath();
std::optional<Scene> fallsScene();
// The furniture scene of that name, else the substitute scene; null for neither.
const Scene* sceneNamed(std::string_view name);

using OwnScenes = std::map<std::string, std::string, std::less<>>;

// The scene an activity plays for a character of that rig ("quad" or "humanoid") with its own map.
std::string sceneFor(std::string_view kind, std::string_view rig, const OwnScenes& own);
// The substitute scene a nap plays ("den" or "cave"), or empty when the nap has none.
std::string napScene(std::string_view rig, const OwnScenes& own);

// (3 − 2q)·q² with q clamped to 0…1 (not a number counts as 0).
double smooth(double q);
// An even speed with ramps of a share r (0 to 0.5) at both ends: 0 at x ≤ 0, 1 at x ≥ 1.
double glide(double x, double ramp);
// Where a prop stands for a pet at x on the span left…right kept `inset` from its ends.
double propSpot(double x, double left, double right, double inset);

enum class Answer { go, wait, sulk, after, no };
enum class PartnerKind { scene, felt, emote };
enum class PartnerAnswer { go, end, skip };

Answer activityAnswer(std::string_view mode, std::string_view state, bool standing, bool busy, bool sulking,
                      bool scene);
bool activityAllowed(std::string_view mode, std::string_view state, bool standing, bool busy);
// The longest wait of a queued activity, seconds.
double afterWait(bool ends);
PartnerAnswer partnerDuring(PartnerKind kind, bool during);

} // namespace pelorix::Brain::Activity

PELORIX_RAW_NAMES(pelorix::Brain::Activity::Answer, "go", "wait", "sulk", "after", "no");
PELORIX_RAW_NAMES(pelorix::Brain::Activity::PartnerKind, "scene", "felt", "emote");
PELORIX_RAW_NAMES(pelorix::Brain::Activity::PartnerAnswer, "go", "end", "skip");
