#pragma once
// What two-pet scenes need of the stage: the scenes file, the clip tables of the characters that can
// take part, and the characters the stage folder lists, the only ones a visitor may be drawn as.
#include "scenes/File.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pelorix::Brain::Scenes {

struct TogetherSetup {
    using Clips = std::map<std::string, std::vector<double>, std::less<>>;
    // The scenes file as its reader took it; absent when the folder has none or the reader refused it.
    std::optional<File> scenes;
    std::map<std::string, Clips, std::less<>> characters;
    std::set<std::string, std::less<>> listed;
};

} // namespace pelorix::Brain::Scenes
