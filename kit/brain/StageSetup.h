#pragma once
// Everything a brain's stage is built from: the clip tables of the character's model, the reaction
// tables, the random source and the wall clock, reduced motion, what the features need of the
// character, and the outfits. Read once from the stage folder; the stage keeps its copy for life.
#include "activities/ChoreSetup.h"
#include "activities/LadderSetup.h"
#include "character/Wardrobe.h"
#include "games/AirSetup.h"
#include "life/Catalog.h"
#include "life/GesturesTable.h"
#include "life/Personality.h"
#include "life/Row.h"
#include "life/SpeechSetup.h"
#include "life/SpeechTable.h"
#include "life/Value.h"
#include "life/VoiceTable.h"
#include "platform/Result.h"
#include "protocol/Brain.h"
#include "scenes/TogetherSetup.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain {

struct StageSetup {
    using Clips = std::map<std::string, std::vector<double>, std::less<>>;
    using ClipLists = std::map<std::string, std::vector<std::string>, std::less<>>;
    // The bytes of a file of the stage folder by its path in the folder; absent when it cannot be read.
    using Files = std::function<std::optional<std::string>(std::string_view path)>;

    // Each feature's setup sits with its subsystem; these names are the stage's own for them.
    using ChoreSetup = Activity::ChoreSetup;
    using LadderSetup = Ladder::LadderSetup;
    using AirSetup = Flight::AirSetup;
    using TogetherSetup = Scenes::TogetherSetup;
    using SpeechSetup = Brain::SpeechSetup;

    Clips clips;
    // The gestures file as read, unscaled: required, so a stage always has its recognizer's table.
    Gestures::Table gestures;
    Reactions::Catalog catalog;
    std::vector<Reactions::Row> rows;
    Random random;
    std::function<double()> wall = defaultWall;
    // The user's time zone, seconds east of UTC at a moment: the hour of the weather and of waking.
    Personality::TimeZone timeZone = [](double) { return 0.0; };
    bool reducedMotion = false;
    std::map<std::string, std::string, std::less<>> clipNames;
    ClipLists clipLists;
    ChoreSetup chores;
    LadderSetup ladders;
    AirSetup air;
    TogetherSetup togetherSetup;
    SpeechSetup speech;
    std::string character;
    std::vector<Wardrobe::Item> outfitItems;
    std::vector<Wardrobe::Pack> outfitPacks;

    // Seconds since 1970 on the system clock.
    static double defaultWall();
    // A character file whose "flight" is present and not null flies.
    static AirSetup airOf(const Reactions::Value& characterFile);

    // The setup from the stage folder's files; fails with the first required file that cannot be read
    // or that its reader refuses.
    static Result<StageSetup> shipped(const Files& stage, std::string_view character, Clips clips,
                                      std::map<std::string, std::string, std::less<>> clipNames,
                                      ClipLists clipLists, std::string language, bool reducedMotion,
                                      Random random);
};

} // namespace pelorix::Brain
