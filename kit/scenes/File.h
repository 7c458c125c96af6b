#pragma once
// The scenes file as read: the scene frame's lengths (in pet heights) and, for every scene the shell
// may ask for, its props, how much longer its waits may last, and its alternative scripts.
#include "life/PlanChecks.h"
#include "platform/Result.h"
#include "scenes/Problems.h"
#include "scenes/Role.h"
#include "scenes/Step.h"
#include "scenes/Value.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Scenes {

using Reactions::Slots;

// The scenes the shell's scene message can carry, in this order.
inline constexpr std::array<std::string_view, 4> sceneNames{"greet", "spar", "tag", "picnic"};
// The props a scene may set out, in this order.
inline constexpr std::array<std::string_view, 2> props{"blanket", "basket"};

struct File {
    struct Moves {
        double source = 0;
        double away = 0;
        friend bool operator==(const Moves&, const Moves&) = default;
    };

    // One script of a scene: a plan for each role.
    struct Variant {
        std::vector<Step> lead;
        std::vector<Step> follow;

        const std::vector<Step>& operator[](Role role) const { return role == Role::lead ? lead : follow; }
        friend bool operator==(const Variant&, const Variant&) = default;
    };

    struct Scene {
        std::vector<std::string> props;
        // The most seconds the timeline may add to each wait step.
        double jitter = 0;
        std::vector<Variant> variants;
        friend bool operator==(const Scene&, const Scene&) = default;
    };

    double gap = 0;
    double reach = 0;
    double near = 0;
    Moves moves;
    std::map<std::string, Scene, std::less<>> scenes;

    friend bool operator==(const File&, const File&) = default;
};

// Checks the whole file against the actions catalogue (the whole actions file) and the character's
// slots (an empty map when the character has none) and tells every problem at once.
Result<File, Problems> read(const Value& file, const Value& catalog, const std::optional<Slots>& slots);

} // namespace pelorix::Brain::Scenes
