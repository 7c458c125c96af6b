#pragma once
// What two-pet scenes need of the stage: the scenes file, and the clip tables of the characters that
// can take part.
#include "life/Value.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::Brain::Scenes {

struct TogetherSetup {
    using Clips = std::map<std::string, std::vector<double>, std::less<>>;
    // The parsed scenes file, kept until the two-pet scene reader takes it.
    std::optional<Reactions::Value> scenesFile;
    std::map<std::string, Clips> characters;
};

} // namespace pelorix::Brain::Scenes
