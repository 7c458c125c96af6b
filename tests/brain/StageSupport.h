/*
 * Loads a fixture folder into a map from relative path to bytes, so a test can erase or rewrite
 * single files in memory before stageFrom turns the map into a Stage. The small builders fill in
 * shell messages with defaults: one display of 1440 by 900 and a pet of height 140 at 800, 900.
 * The tests' expected numbers rest on these defaults, so changing one here changes results there.
 */
#pragma once
// A stage built from the test stage folder, driven by typed shell messages, with the parts' headers
// the tests read them by.
#include "activities/StageChores.h"
#include "brain/Stage.h"
#include "brain/StageFolder.h"
#include "brain/StageSetup.h"
#include "core/StageView.h"
#include "effects/StageRoom.h"
#include "games/StageGames.h"
#include "life/SpeechState.h"
#include "life/StageLife.h"
#include "scenes/StageScenes.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::testing {

inline std::map<std::string, std::string, std::less<>> folderFiles(const std::string& folder) {
    std::map<std::string, std::string, std::less<>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Keys use forward slashes on any platform, so that tests can look up "data/actions.json"
        // as written.
        files[std::filesystem::relative(entry.path(), folder).generic_string()] = bytes.str();
    }
    return files;
}

inline std::map<std::string, std::string, std::less<>> goodFiles() {
    return folderFiles(std::string(PELORIX_SOURCE_DIR) + "/tests/character/fixtures/stage-good");
}

inline std::unique_ptr<Stage> stageFrom(const std::map<std::string, std::string, std::less<>>& files,
                                        bool reduced = false, std::uint32_t seed = 7) {
    auto setup = StageFolder::setup(StageFolder::inMemory(files), "fox", reduced, Brain::seeded(seed));
    // A refused setup gives null, the same answer a test sees when Stage::make refuses.
    if (!setup) return nullptr;
    // A fixed wall clock lets tests compare stored times exactly, such as the one in awayBucket.
    setup->wall = [] { return 1.8e9; };
    return Stage::make(std::move(*setup));
}

inline WorldDisplay display(double x, double y, double w, double h) {
    WorldDisplay d;
    d.id = 1;
    d.frame = WorldRect{x, y, w, h};
    // Leaves 25 free at the top and 60 at the bottom: a display of height 900 at y 0 is visible
    // from 25 to 840, where the feet stand.
    d.visible = WorldRect{x, y + 25, w, h - 25 - 60};
    d.scale = 2;
    return d;
}

inline Bridge::ShellMessage init(std::string mode = "show", double height = 140) {
    return Bridge::ShellMessage::Init{std::move(mode), false, height, "fox", 800, 900, -1};
}

inline Bridge::ShellMessage world(std::vector<WorldDisplay> displays = {display(0, 0, 1440, 900)}) {
    return Bridge::ShellMessage::World{std::move(displays)};
}

inline Bridge::ShellMessage state(std::string name, bool lowPower = false, bool thermal = false) {
    return Bridge::ShellMessage::State{std::move(name), lowPower, thermal};
}

// The messages of one kind, in the order sent.
inline std::vector<Bridge::StageMessage> of(std::string_view kind, const std::vector<Bridge::StageMessage>& messages) {
    std::vector<Bridge::StageMessage> out;
    for (const auto& m : messages)
        if (m.kind() == kind) out.push_back(m);
    return out;
}

// A reaction step written as the stage folder writes it.
inline Reactions::Step step(const nlohmann::json& json) {
    return Reactions::Step::fromValue(*Reactions::Value::fromJson(json)).value();
}

} // namespace pelorix::Brain::testing
