/*
 * Checks how a character's files become what the stage needs to show it. A slots file names a
 * model and the clips for each slot; the slots read from it are then passed to the rig reader,
 * which takes bones, gait and walking pace for that character from a shared manifest. Both readers
 * return nothing when the basis is missing but drop single bad entries and keep the rest. The last
 * test covers the plan that turns a pet's state and placement into a slot, a frame rate and a
 * position.
 */
#include "rig/CharacterRig.h"
#include "rig/CharacterSlots.h"
#include "rig/NativeStagePlan.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(CharacterSlots, AssetPaths) {
    struct Case {
        const char* path;
        bool model, zones;
    };
    // A model path is assets/, one folder and a .glb name. Capitals, spaces, empty parts and "."
    // or ".." parts are refused, so a path cannot lead out of its folder; dots, dashes and
    // underscores within a name are allowed.
    for (const Case c : {Case{"assets/fox.glb", false, false}, Case{"assets/fox/fox.glb", true, false},
                         Case{"assets/fox/Fox.glb", false, false}, Case{"assets/../x/fox.glb", false, false},
                         Case{"assets//fox.glb", false, false}, Case{"stage/fox/fox.glb", false, false},
                         Case{"assets/fox/zones.json", false, true}, Case{"assets/fox/a b.glb", false, false},
                         Case{"assets/fox/./fox.glb", false, false}, Case{"assets/a-b_c/d.e.glb", true, false}}) {
        EXPECT_EQ(CharacterSlots::isModelPath(c.path), c.model) << c.path;
        EXPECT_EQ(CharacterSlots::isZonesPath(c.path), c.zones) << c.path;
    }
}

TEST(CharacterSlots, ReadsSlotsInFileOrderAndDropsBadOnes) {
    const std::string file = R"({"character": "fox", "model": "assets/fox/fox.glb",
        "slots": {"sleep": "idle", "walk": ["Walk"], "idle": ["Idle", "Idle2"], "sit": [], "run": 3,
                  "wave": ["Wave", 1]},
        "eyes": {"bone": "Head"}, "jaw": {"bone": "Head", "lip": [0, 0, 1], "axis": [1, 0, 0], "open": 0.3}})";
    const auto s = CharacterSlots::read(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->model, "assets/fox/fox.glb");
    // The order is that of the file, not the alphabet. "sit", "run" and "wave" are gone: an empty
    // list, a number, and a list with one entry that is not a string, which drops the whole slot.
    EXPECT_EQ(s->order, (std::vector<std::string>{"sleep", "walk", "idle"}));
    EXPECT_EQ(s->slots.at("idle"), (std::vector<std::string>{"Idle", "Idle2"}));
    // A single string reads as a list of one.
    EXPECT_EQ(s->slots.at("sleep"), (std::vector<std::string>{"idle"}));
    // Of several clips, the first one is given.
    EXPECT_EQ(s->clip("idle"), "Idle");
    EXPECT_FALSE(s->clip("happy"));
    // Eyes with nothing but a bone are dropped without refusing the file, while the fully
    // described jaw is kept.
    EXPECT_FALSE(s->eyes);
    EXPECT_TRUE(s->jaw);
}

TEST(CharacterSlots, RefusesWithoutModelOrSlots) {
    for (const char* file : {"", "[]", "{}", R"({"model": "assets/fox.glb", "slots": {}})",
                             R"({"model": "assets/fox/fox.glb", "slots": []})", R"({"model": "assets/fox/fox.glb"})"})
        EXPECT_FALSE(CharacterSlots::read(file)) << file;
    // Slots must be an object, but it may hold nothing usable: the result is then valid and empty,
    // not a refusal.
    const auto empty = CharacterSlots::read(R"({"model": "assets/fox/fox.glb", "slots": {"idle": 1}})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->slots.empty());
}

TEST(CharacterSlots, FileOrderWithoutTheSlotsKeyIsCodePointOrder) {
    EXPECT_EQ(CharacterSlots::fileOrder({"walk", "idle", "Zed"}, R"({"\u0073lots": {"walk": 1, "idle": 2}})"),
              (std::vector<std::string>{"Zed", "idle", "walk"}));
    // Names missing from the text go last, and a space before the colon does not hide a key.
    EXPECT_EQ(CharacterSlots::fileOrder({"walk", "idle", "gone"}, R"({"slots": {"walk": 1, "idle" : 2}})"),
              (std::vector<std::string>{"walk", "idle", "gone"}));
}

const char* manifest = R"({"characters": {
    "fox": {"bones": {"head": "FoxHead", "tail": "FoxTail"}, "rig": "quad",
            "clips": [{"name": "Walk", "inPlace": true, "travel": [0, 0, 3], "duration": 1.5},
                      {"name": "Idle", "inPlace": true, "travel": [0, 0, 3], "duration": 0},
                      {"name": "Run", "inPlace": 1, "travel": [3], "duration": 1},
                      {"name": "Walk", "inPlace": true, "travel": [9], "duration": 1}]},
    "owl": {"bones": {"head": 5}, "rig": "QUAD", "clips": [5, {"name": "Walk", "inPlace": true, "travel": [1], "duration": 1}]},
    "bad": 5}})";

TEST(CharacterRig, ReadsBonesQuadAndPaces) {
    const auto slots = CharacterSlots::read(
        R"({"model": "assets/fox/fox.glb", "slots": {"walk": "Walk", "idle": "Idle", "run": "Run"}})");
    const auto fox = CharacterRig::read(manifest, "fox", *slots);
    ASSERT_TRUE(fox);
    // The manifest changes just the head. The other three bones keep their defaults, and "tail" is
    // not taken over.
    EXPECT_EQ(fox->bones, (std::map<std::string, std::string>{{"hips", "mixamorigHips"},
                                                              {"chest", "mixamorigSpine2"},
                                                              {"neck", "mixamorigNeck"},
                                                              {"head", "FoxHead"}}));
    EXPECT_TRUE(fox->quad);
    // The first Walk gives 3 / 1.5 = 2, and the later Walk does not replace it. Idle has a
    // duration of 0 and so no pace, which avoids a division by zero.
    EXPECT_EQ(fox->pace, (std::map<std::string, double>{{"walk", 2}}));
    const auto owl = CharacterRig::read(manifest, "owl", *slots);
    ASSERT_TRUE(owl);
    // A bone name that is a number leaves the default in place, and "QUAD" in capitals does not
    // count as quad.
    EXPECT_EQ(owl->bones, CharacterRig::humanoid());
    EXPECT_FALSE(owl->quad);
    EXPECT_TRUE(owl->pace.empty());
    EXPECT_FALSE(CharacterRig::read(manifest, "bad", *slots));
    EXPECT_FALSE(CharacterRig::read(manifest, "cat", *slots));
    EXPECT_FALSE(CharacterRig::read("[]", "fox", *slots));
}

TEST(NativeStagePlan, SlotsRatesFeetAndScale) {
    using namespace NativeStagePlan;
    EXPECT_FALSE(slot(PetState::hidden, false));
    EXPECT_EQ(slot(PetState::asleepPresent, true), "sleep");
    EXPECT_EQ(slot(PetState::active, true), "walk");
    EXPECT_EQ(slot(PetState::idle, false), "idle");
    EXPECT_EQ(framesPerSecond(PetState::active, true, true), 30);
    EXPECT_EQ(framesPerSecond(PetState::active, true, false), 60);
    EXPECT_EQ(framesPerSecond(PetState::active, false, false), 45);
    EXPECT_EQ(framesPerSecond(PetState::idle, false, true), 5);
    // Asleep states draw no frames at all, whatever the other arguments are.
    EXPECT_EQ(framesPerSecond(PetState::asleepPresent, false, true), 0);
    EXPECT_EQ(framesPerSecond(PetState::asleepIdle, false, false), 0);
    WorldPlacement p;
    p.rect = {100, 50, 200, 300};
    p.feetX = 180;
    p.feetY = 330;
    p.facing = 4;
    // The feet are measured from the left and bottom edges of the rectangle: 180 - 100 = 80
    // across, and 50 + 300 - 330 = 20 up.
    EXPECT_EQ(feet(p, true), (Feet{80, 20, 1.25}));
    p.facing = -1;
    EXPECT_EQ(feet(p, false).yaw, -0.5);
    // A zero divisor gives 1 instead of dividing; otherwise 140 / 2 = 70.
    EXPECT_EQ(unit(140, 0), 1);
    EXPECT_EQ(unit(140, 2), 70);
}

} // namespace
} // namespace pelorix
