#pragma once
// What chores need of the character, read once with the stage's setup: its rig kind, the scenes of its
// activities, the prey it hunts, whether it lies down itself, and the power of its fire.
#include <map>
#include <string>
#include <vector>

namespace pelorix::Brain::Activity {

struct ChoreSetup {
    struct Prey {
        std::string id;
        double half = 0, run = 0, hips = 0, headAhead = 0, headUp = 0;
        friend bool operator==(const Prey&, const Prey&) = default;
    };
    std::string rig = "humanoid";
    std::map<std::string, std::string> scenes;
    std::vector<Prey> prey;
    bool liesSelf = false;
    double firePower = 1;
};

} // namespace pelorix::Brain::Activity
