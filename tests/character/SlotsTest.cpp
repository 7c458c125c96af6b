/*
 * Reads a whole character from two texts, the character file and the manifest, and checks the
 * result or the one sentence that refuses it. A Folder loads both fixtures as JSON, a test changes
 * them in memory, and read() writes them back to text, so parsing is part of what is tested.
 * Changes never reach the disk or another Folder. The reader reports only the first fault it
 * meets, which makes the order of its checks part of the expected results. The expected values
 * come from the fixtures, so the two have to be edited together.
 */
#include "character/Slots.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>

namespace pelorix::Brain {

using Json = nlohmann::json;

namespace {

std::string fixture(const std::string& path) {
    std::ifstream in(std::string(PELORIX_TEST_DIR) + "/fixtures/stage-good/" + path, std::ios::binary);
    // A file that cannot be opened gives an empty text; Json::parse then throws while the Folder
    // is being built, so the test fails at once.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Holds an editable copy of both fixtures. A new Folder parses the files again, so it starts
// without the changes made to an earlier one.
struct Folder {
    Json file = Json::parse(fixture("data/characters/fox.json"));
    Json manifest = Json::parse(fixture("assets/manifest.json"));
    Json& entry() { return manifest["characters"]["fox"]; }
    // Returns the first clip of that name as a reference into the manifest. Adding a clip can move
    // the list in memory, so fetch the reference again afterwards.
    Json& clip(const std::string& name) {
        for (auto& c : entry()["clips"])
            if (c["name"] == name) return c;
        // A wrong name throws rather than adding a clip, so a test cannot pass by changing
        // something the reader never looks at.
        throw std::logic_error("no clip " + name);
    }
    Slots::Checked<Slots::Character> read() const {
        // Goes through text rather than handing over the parsed values, so the result owes nothing
        // to how the Folder holds them.
        return Slots::readCharacter(file.dump(), manifest.dump());
    }
};

std::string refusal(const Slots::Checked<Slots::Character>& result) {
    return result ? std::string("accepted") : result.problem().message;
}

} // namespace

TEST(Slots, ReadsTheWholeFixtureCharacter) {
    Folder folder;
    auto result = folder.read();
    // Stops the test with the refusal's own sentence, because the lines below dereference the
    // result and need it to hold a character.
    ASSERT_TRUE(result) << result.problem().message;
    // A reference into result, which therefore has to stay alive and unchanged for the rest of the
    // test.
    const auto& fox = *result;
    EXPECT_EQ(fox.character, "fox");
    EXPECT_EQ(fox.model, "assets/fox.glb");
    EXPECT_EQ(fox.zones, "assets/fox-zones.json");

    // 31 body slots followed by the 7 scene slots, each group in its fixed order and not in the
    // order of the file.
    ASSERT_EQ(fox.order.size(), 38u);
    for (std::size_t i = 0; i < Slots::slots.size(); ++i)
        EXPECT_EQ(fox.order[i], Slots::slots[i]);
    EXPECT_EQ(
        std::vector<std::string>(fox.order.begin() + 31, fox.order.end()),
        (std::vector<std::string>{"dig", "climb", "fallright", "fallleft", "riseright", "riseleft", "fly"}));
    // variants keeps the whole list of clips for a slot, while slots keeps only the first of them.
    EXPECT_EQ(fox.variants.at("idle"), (std::vector<std::string>{"idle", "idle_look"}));
    EXPECT_EQ(fox.slots.at("idle"), "idle");
    EXPECT_EQ(fox.variants.at("hug"), (std::vector<std::string>{"hug", "hug_tight"}));
    // A scene slot is written as a single name, yet it appears in variants as a list of one, so
    // callers can treat both kinds alike.
    EXPECT_EQ(fox.variants.at("dig"), (std::vector<std::string>{"dig"}));
    EXPECT_EQ(fox.slots.at("fly"), "fly");

    EXPECT_EQ(fox.pace.at("walk"), 25);
    EXPECT_EQ(fox.pace.at("run"), 90);
    // Only walk and run get an entry; the other slots are left out rather than given a pace of 0.
    EXPECT_EQ(fox.pace.size(), 2u);

    EXPECT_EQ(fox.groups.at("timeOfDay"),
              (std::vector<std::string>{"sleep", "sit", "shiver", "pastime", "sing"}));
    EXPECT_EQ(fox.fire.at("angry"), (std::vector<Slots::FireWindow>{{1.0, 2.0}, {2.5, 3.5}}));
    // Clips without windows have no entry at all, which is different from an entry with an empty
    // list.
    EXPECT_EQ(fox.fire.size(), 1u);
    EXPECT_EQ(fox.scenes, (std::map<std::string, std::string>{{"dig", "fox-dig"}, {"nap", "fox-nap"}}));

    ASSERT_TRUE(fox.eyes);
    EXPECT_EQ(fox.eyes->lid, 0xFF8800);
    EXPECT_EQ(fox.eyes->lash, 0x202020);
    EXPECT_EQ(fox.eyes->up, (Slots::Vec3{0, 1, 0}));
    EXPECT_EQ(fox.eyes->out[1], (Slots::Vec3{0, 0.1, 0.995})); // kept as written, not normalised
    ASSERT_TRUE(fox.jaw);
    ASSERT_TRUE(fox.jaw->upper);
    EXPECT_EQ(fox.jaw->upper->open, 0.15);
    // This fixture's jaw has an upper bone, and a jaw with a hinge may not have one, so the two
    // are never set together.
    EXPECT_FALSE(fox.jaw->hinge);
    EXPECT_EQ(fox.flame, 1.2);
    EXPECT_EQ(fox.bones, Slots::humanoidBones);
    EXPECT_EQ(fox.rig, Slots::Rig::humanoid);
    EXPECT_EQ(fox.arms.at("wave"), (Slots::Arms{0, 1.2}));
    EXPECT_EQ(fox.flight, Slots::Flight::wings());
    EXPECT_TRUE(Slots::canFly(fox));

    // Reading the same texts a second time must give an equal character in every compared field.
    EXPECT_EQ(fox, *folder.read());
}

TEST(Slots, RefusesEachFaultWithItsSentence) {
    struct Case {
        const char* what;
        std::function<void(Folder&)> change;
        std::string sentence;
    };
    // Each row makes one change to a valid character, apart from the few that pile up faults to
    // show which is reported first. The text in front names the row when it fails.
    const std::vector<Case> cases = {
        {"file is a list", [](Folder& s) { s.file = Json::array({1}); }, "character: not in the manifest"},
        {"unknown id", [](Folder& s) { s.file["character"] = "wolf"; }, "character: not in the manifest"},
        {"id not a text", [](Folder& s) { s.file["character"] = 3; }, "character: not in the manifest"},
        {"entry not an object", [](Folder& s) { s.entry() = "fox"; }, "character: not in the manifest"},
        {"characters a list", [](Folder& s) { s.manifest["characters"] = Json::array(); },
         "character: not in the manifest"},
        {"entry without model", [](Folder& s) { s.entry().erase("model"); },
         "character: its model or zones differ from the manifest's"},
        {"zones path differs", [](Folder& s) { s.file["zones"] = "assets/other.json"; },
         "character: its model or zones differ from the manifest's"},
        {"model a number", [](Folder& s) { s.file["model"] = 5; },
         "character: its model or zones differ from the manifest's"},
        {"sit absent", [](Folder& s) { s.file["slots"].erase("sit"); }, "character: the slot sit is missing"},
        {"sit empty list", [](Folder& s) { s.file["slots"]["sit"] = Json::array(); },
         "character: the slot sit is missing"},
        {"sit a number", [](Folder& s) { s.file["slots"]["sit"] = 3; }, "character: the slot sit is missing"},
        {"sit an object", [](Folder& s) { s.file["slots"]["sit"] = Json::object(); },
         "character: the slot sit is missing"},
        {"sit with a number inside",
         [](Folder& s) {
             // One element that is no name spoils the whole list: the good "sit" beside it is not
             // kept, and the slot counts as missing.
             s.file["slots"]["sit"] = Json::array({"sit", 3});
         },
         "character: the slot sit is missing"},
        {"slots a list", [](Folder& s) { s.file["slots"] = Json::array(); },
         "character: the slot idle is missing"},
        {"idle twice, before the model check",
         [](Folder& s) {
             // Two faults at once: ghost is listed twice and is not in the model. The repeat is
             // reported, so it is checked before the names are looked up.
             s.file["slots"]["idle"] = {"ghost", "ghost"};
         },
         "character: the slot idle names a clip twice"},
        {"slot clip unknown", [](Folder& s) { s.file["slots"]["greet"] = "ghost"; },
         "character: the clip ghost is not in the model"},
        {"dig as a list", [](Folder& s) { s.file["slots"]["dig"] = {"dig"}; },
         "character: the slot dig names no clip"},
        {"dig null", [](Folder& s) { s.file["slots"]["dig"] = nullptr; },
         "character: the slot dig names no clip"},
        {"fly unknown", [](Folder& s) { s.file["slots"]["fly"] = "jet"; },
         "character: the clip jet is not in the model"},
        {"fifth group", [](Folder& s) { s.file["groups"]["extra"] = Json::array(); },
         "character: the groups must be mood, interaction, timeOfDay, others"},
        {"no others", [](Folder& s) { s.file["groups"].erase("others"); },
         "character: the groups must be mood, interaction, timeOfDay, others"},
        {"group not a list", [](Folder& s) { s.file["groups"]["mood"] = "happy"; },
         "character: the group mood is no list"},
        {"group element a number", [](Folder& s) { s.file["groups"]["mood"].push_back(3); },
         "character: the clip 3 is not in the model"},
        {"group element unknown", [](Folder& s) { s.file["groups"]["mood"].push_back("ghost"); },
         "character: the clip ghost is not in the model"},
        {"twice in one group", [](Folder& s) { s.file["groups"]["mood"].push_back("happy"); },
         "character: the clip happy is in two groups"},
        {"in two groups", [](Folder& s) { s.file["groups"]["others"].push_back("happy"); },
         "character: the clip happy is in two groups"},
        {"in no group",
         [](Folder& s) {
             // Every clip of the manifest must be in exactly one group, so taking flip out of its
             // group is enough for a refusal. The erase relies on the fixture listing flip under
             // others.
             auto& others = s.file["groups"]["others"];
             others.erase(std::find(others.begin(), others.end(), "flip"));
         },
         "character: the clip flip is in no group"},
        {"manifest clip without name",
         [](Folder& s) {
             // The new clip has a duration but no name, and an absent value is quoted as
             // "undefined" in the sentence.
             s.entry()["clips"].push_back({{"duration", 1}});
         },
         "character: the clip undefined is in no group"},
        {"empty fire", [](Folder& s) { s.clip("angry")["fire"] = Json::array(); },
         "character: a clip's fire is no list"},
        {"null fire", [](Folder& s) { s.clip("angry")["fire"] = nullptr; },
         "character: a clip's fire is no list"},
        {"fire past the clip",
         [](Folder& s) {
             // The fixture's own windows run to 3.5 and are accepted, but 5 is past the end of the
             // clip.
             s.clip("angry")["fire"] = {{0, 5}};
         },
         "character: a clip's fire lies outside it"},
        {"fire without a duration", [](Folder& s) { s.clip("angry").erase("duration"); },
         "character: a clip's fire lies outside it"},
        {"scene a number", [](Folder& s) { s.file["scenes"]["dig"] = 3; },
         "character: its scenes must name a scene by activity"},
        {"scenes a list", [](Folder& s) { s.file["scenes"] = {"x"}; },
         "character: its scenes must name a scene by activity"},
        {"eyes without bone", [](Folder& s) { s.file["eyes"].erase("bone"); },
         "character: the eyes name no bone"},
        {"jaw shut", [](Folder& s) { s.file["jaw"]["open"] = 0; },
         "character: the jaw opens by more than nothing and less than a right angle"},
        {"flame too strong", [](Folder& s) { s.file["flame"] = 2; },
         "character: its flame is a power from 0.1 to 1.5"},
        {"bones null", [](Folder& s) { s.entry()["bones"] = nullptr; }, "character: no hips bone"},
        {"neck bone empty", [](Folder& s) { s.entry()["bones"]["neck"] = ""; }, "character: no neck bone"},
        {"arms of an unknown clip",
         [](Folder& s) {
             // Both angles are valid, so the only fault left is that the manifest has no clip
             // called ghost.
             s.file["arms"]["ghost"] = {{"forward", 0}, {"out", 0}};
         },
         "character: the arms name the clip ghost, not in the model"},
        {"flight by jet", [](Folder& s) { s.file["flight"] = "jet"; },
         "character: its flight must be \"wings\" or { \"own\": name }"},
        // Checks run in a fixed order: the slots come before the groups and the parts.
        {"first fault wins",
         [](Folder& s) {
             // Three faults together; only the missing slot is reported, although the groups and
             // the flame are wrong too.
             s.file["slots"].erase("sit");
             s.file["groups"] = Json::array();
             s.file["flame"] = 9;
         },
         "character: the slot sit is missing"},
    };
    for (const auto& c : cases) {
        // A Folder for each row keeps the changes apart; with a shared one, the first fault would
        // hide all those after it.
        Folder folder;
        c.change(folder);
        EXPECT_EQ(refusal(folder.read()), c.sentence) << c.what;
    }
}

TEST(Slots, TextsThatAreNotJsonAreNotInTheManifest) {
    Folder folder;
    std::string manifest = folder.manifest.dump();
    // Unreadable text gets the same sentence as an unknown character, so callers have one refusal
    // to handle and no exception.
    EXPECT_EQ(Slots::readCharacter("{", manifest).problem().message, "character: not in the manifest");
    EXPECT_EQ(Slots::readCharacter(folder.file.dump(), "").problem().message,
              "character: not in the manifest");
    // A number beyond the doubles never reaches the body as an infinity: such a file is no JSON.
    std::string file = folder.file.dump();
    // dump() writes no space after the colon, which is why this text can be found; 11 is its
    // length. It depends on the fixture's flame being 1.2.
    file.replace(file.find("\"flame\":1.2"), 11, "\"flame\":1e999");
    EXPECT_EQ(Slots::readCharacter(file, manifest).problem().message, "character: not in the manifest");
    // The other form of the reader takes parsed values by pointer, and a null pointer on either
    // side is refused in the same way.
    EXPECT_EQ(Slots::readCharacter(nullptr, &folder.manifest).problem().message,
              "character: not in the manifest");
    EXPECT_EQ(Slots::readCharacter(&folder.file, nullptr).problem().message, "character: not in the manifest");
}

TEST(Slots, EmptySlotsAndAbsentPartsAreAccepted) {
    Folder folder;
    // A body slot may be null, which leaves it empty, but it may not be absent: erasing sit is
    // refused in the table above.
    folder.file["slots"]["walk"] = nullptr;
    // Scene slots work the other way round: they may be absent, while a null one is refused.
    for (const char* scene : {"dig", "climb", "fallright", "fallleft", "riseright", "riseleft", "fly"})
        folder.file["slots"].erase(scene);
    for (const char* key : {"eyes", "jaw", "flame", "arms", "flight"})
        folder.file.erase(key);
    folder.file["scenes"] = nullptr;
    // Keys the reader does not know are ignored, in the file itself and inside slots, whatever
    // value they hold.
    folder.file["unknown"] = {1, 2};
    folder.file["slots"]["notASlot"] = 5;
    folder.entry().erase("bones");
    folder.entry()["rig"] = "Quad";
    auto result = folder.read();
    ASSERT_TRUE(result) << result.problem().message;
    // 38 less the 7 erased scene slots. The empty walk still keeps its place at index 1.
    EXPECT_EQ(result->order.size(), 31u);
    EXPECT_EQ(result->order[1], "walk");
    // An empty slot has an empty list in variants but no entry in slots or pace, so look there
    // with find or count and not with at.
    EXPECT_TRUE(result->variants.at("walk").empty());
    EXPECT_FALSE(result->slots.count("walk"));
    EXPECT_FALSE(result->pace.count("walk"));
    // An absent scene slot leaves no trace, not even an empty list, unlike the empty walk above.
    EXPECT_FALSE(result->variants.count("dig"));
    EXPECT_TRUE(result->scenes.empty());
    EXPECT_FALSE(result->eyes);
    EXPECT_FALSE(result->jaw);
    EXPECT_EQ(result->flame, 1);
    EXPECT_TRUE(result->arms.empty());
    EXPECT_FALSE(Slots::canFly(*result));
    EXPECT_EQ(result->bones, Slots::humanoidBones);
    // The rig was written "Quad", and a spelling that is not known falls back to humanoid without
    // a refusal.
    EXPECT_EQ(result->rig, Slots::Rig::humanoid);

    // Works on the Folder as already changed above, so this also shows that the exact spelling is
    // accepted with the other parts absent.
    folder.entry()["rig"] = "quad";
    EXPECT_EQ(folder.read()->rig, Slots::Rig::quad);
    // A body slot may be a plain name instead of a list, and is read as a list of one.
    folder.file["slots"]["greet"] = "greet";
    EXPECT_EQ(folder.read()->variants.at("greet"), (std::vector<std::string>{"greet"}));
}

TEST(Slots, PaceIsTheTravelOfAnInPlaceClipPerSecond) {
    auto paceOfWalk = [](std::function<void(Json&)> change) -> std::optional<double> {
        Folder folder;
        change(folder.clip("walk"));
        auto result = folder.read();
        // A refused character throws, so that nullopt can only mean an accepted character without
        // a pace for walk.
        if (!result) throw std::logic_error(result.problem().message);
        auto it = result->pace.find("walk");
        return it == result->pace.end() ? std::nullopt : std::optional<double>(it->second);
    };
    EXPECT_EQ(paceOfWalk([](Json&) {}), 25.0);
    // The number 1 counts as true for inPlace, but the text "yes" below does not.
    EXPECT_EQ(paceOfWalk([](Json& c) { c["inPlace"] = 1; }), 25.0);
    // An empty travel list is a real pace of 0, while a missing list gives no pace at all.
    EXPECT_EQ(paceOfWalk([](Json& c) { c["travel"] = Json::array(); }), 0.0);
    EXPECT_EQ(paceOfWalk([](Json& c) { c["inPlace"] = false; }), std::nullopt);
    EXPECT_EQ(paceOfWalk([](Json& c) { c["inPlace"] = "yes"; }), std::nullopt);
    EXPECT_EQ(paceOfWalk([](Json& c) { c.erase("travel"); }), std::nullopt);
    // A duration of 0 would mean dividing by zero, so there is no pace.
    EXPECT_EQ(paceOfWalk([](Json& c) { c["duration"] = 0; }), std::nullopt);
    // A pace that is no finite number would move the pet by NaN or infinity: there is none instead.
    EXPECT_EQ(paceOfWalk([](Json& c) { c["travel"] = {30, "x", 40}; }), std::nullopt);
    EXPECT_EQ(paceOfWalk([](Json& c) { c["travel"] = {30, true, 40}; }), std::nullopt);
    // The numbers are finite, but the pace is not: 1e308 over 1e-10 seconds would be about 1e318,
    // beyond the largest double, near 1.8e308.
    EXPECT_EQ(paceOfWalk([](Json& c) {
                  c["travel"] = {1e308, 1e308};
                  c["duration"] = 1e-10;
              }),
              std::nullopt);

    // Only the first clip of a name is considered.
    Folder folder;
    // The second walk has all that a pace needs. The first then loses its inPlace, and the second
    // must not step in for it.
    folder.entry()["clips"].push_back({{"name", "walk"}, {"duration", 1}, {"inPlace", true}, {"travel", {7}}});
    // Called after the push_back, since growing the list could leave an earlier reference
    // dangling; it finds the fixture's own walk, which comes first.
    folder.clip("walk").erase("inPlace");
    auto result = folder.read();
    ASSERT_TRUE(result) << result.problem().message;
    EXPECT_FALSE(result->pace.count("walk"));
}

TEST(Slots, TablesHoldTheirFixedNames) {
    // Pins the ends of the fixed tables, because the order of a character's slots follows them and
    // a moved entry would change what callers see.
    EXPECT_EQ(Slots::slots.front(), "idle");
    EXPECT_EQ(Slots::slots.back(), "tumble");
    EXPECT_EQ(Slots::sceneSlots.back(), "fly");
    EXPECT_EQ(Slots::groups[2], "timeOfDay");
    EXPECT_EQ(Slots::firstOnly, (std::array<std::string_view, 2>{"idle", "walk"}));
    EXPECT_EQ(Slots::motionSlots().size(), 7u);
    EXPECT_EQ(Slots::motionSlots().at("spar"), "spar");
    EXPECT_EQ(pelorix::fromRaw<Slots::Rig>("quad"), Slots::Rig::quad);
    // The plain lookup is strict and returns nothing for a wrong spelling; falling back to
    // humanoid is done only when a character's rig is read.
    EXPECT_EQ(pelorix::fromRaw<Slots::Rig>("Quad"), std::nullopt);
    EXPECT_EQ(pelorix::rawValue(Slots::Rig::humanoid), "humanoid");
}

} // namespace pelorix::Brain
