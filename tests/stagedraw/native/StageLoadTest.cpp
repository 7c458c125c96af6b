// Loading a character from the stage folder: what a good load builds, and what a missing, damaged or
// hostile folder gives instead (a load error, never a crash).
#include "StageSupport.h"
#include "native/StageFolderFiles.h"
#include "rig/Procedural.h"

#include <fstream>

namespace pelorix::testing {
namespace {

namespace fs = std::filesystem;

// A copy of the parts of the shipped folder the fox needs, to be damaged by a test.
struct Folder {
    // The process id keeps two test processes apart. Two Folders of the same name within one
    // process share this path, so the later one would wipe the earlier.
    fs::path root;
    explicit Folder(const std::string& name) {
        root = fs::temp_directory_path() / ("pelorix-stage-" + name + "-" + std::to_string(::getpid()));
        // Clears what a run that ended without its destructor left behind: copy and copy_file
        // throw on files that are already there.
        fs::remove_all(root);
        fs::create_directories(root / "assets");
        fs::copy(shippedStage() / "data", root / "data", fs::copy_options::recursive);
        fs::copy(shippedStage() / "assets" / "fox", root / "assets" / "fox", fs::copy_options::recursive);
        fs::copy_file(shippedStage() / "assets" / "manifest.json", root / "assets" / "manifest.json");
    }
    // Pass a Folder by reference: a copy would hold the same root, and its destructor would delete
    // the folder while the first one is still in use.
    ~Folder() { fs::remove_all(root); }
    // The path has to be relative, since an absolute one would replace root in the join, and its
    // parent folder has to exist, since ofstream creates none.
    void write(const fs::path& file, const std::string& bytes) const {
        std::ofstream out(root / file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A file that can't be read comes back as empty text, just like an empty file. The limit
    // passed is 1 GiB.
    std::string read(const fs::path& file) const { return native::readFile(root / file, 1 << 30).value_or(""); }
};

TEST(StageLoad, TheFoxIsBuiltFittedAndPosed) {
    StageBench bench;
    ASSERT_EQ(bench.load("fox", 140), NativeStage::Loaded::loaded);
    const NativeStage& s = *bench.stage;
    EXPECT_EQ(s.character().error(), "");
    EXPECT_EQ(s.character().id(), "fox");
    EXPECT_EQ(s.character().height(), 140);
    ASSERT_TRUE(s.character().built());
    ASSERT_TRUE(s.body().bones());
    const GLTFModel& model = *s.character().model();
    EXPECT_EQ(model.nodes()[s.body().bones()->hips].name, "mixamorigHips");
    EXPECT_EQ(model.nodes()[s.body().bones()->head].name, "mixamorigHead");
    EXPECT_EQ(s.body().bellyBones().size(), 16u);
    EXPECT_TRUE(s.body().bones()->pinned.empty());
    EXPECT_GT(s.body().modelHeight(), 0);
    EXPECT_GT(s.body().hipsAtLoad(), 0);
    // Fit turns model units into points: a model 2 units tall would need a scale of 70 to stand
    // 140 high.
    EXPECT_NEAR(s.nodes().fit().scale().x, 140 / s.body().modelHeight(), 1e-4);
    // The model's root hangs under fit, and the camera looks at the window area.
    EXPECT_EQ(s.character().scene()->root->parent(), &s.nodes().fit());
    EXPECT_EQ(s.nodes().camera().position(), (Vec3f{120, 100, 2000}));

    ASSERT_TRUE(s.face().lids());
    EXPECT_EQ(s.face().lids()->holders().size(), 2u);
    for (const draw::Node* holder : s.face().lids()->holders())
        EXPECT_TRUE(holder->hidden);
    ASSERT_TRUE(s.character().zones());
    EXPECT_FALSE(s.character().zones()->zones.empty());
    EXPECT_EQ(s.body().fallClips(), (std::set<std::string>{"fall_left", "fall_right"}));
    EXPECT_FALSE(s.fire().hasFlame());
    EXPECT_FALSE(s.fire().mouthZone());
    EXPECT_EQ(s.outfits().wearPaths().at("crown"), "assets/wear/crown.glb");
    EXPECT_FALSE(s.outfits().wearItems().empty());

    const auto clips = s.character().slotClips();
    EXPECT_EQ(clips.seconds.at("idle"), std::vector<double>{4.0});
    EXPECT_EQ(clips.names.at("dance"), "dance");
    EXPECT_EQ(clips.lists.at("dance"), (std::vector<std::string>{"dance", "dance_b"}));

    // The walk clip keeps up with 70 points a second at a height of 140.
    const double unit = 140 / s.body().modelHeight();
    // The hips' height is turned into points by unit first. EXPECT_DOUBLE_EQ allows 4 units in the
    // last place, so the stage has to arrive at the rate from the same inputs.
    EXPECT_DOUBLE_EQ(s.character().player()->action("walk")->timeScale,
                     Procedural::strideRate(s.body().bones()->paces.at("walk"), unit * s.body().hipsAtLoad(), 70));
}

TEST(StageLoad, ADragonBreathesFireFromItsMouthAndFoldsItsWings) {
    StageBench bench;
    ASSERT_EQ(bench.load("dragon_young", 140), NativeStage::Loaded::loaded);
    const NativeStage& s = *bench.stage;
    EXPECT_TRUE(s.fire().hasFlame());
    EXPECT_TRUE(s.fire().mouthZone());
    EXPECT_TRUE(s.fire().lips());
    EXPECT_FALSE(s.character().scene()->wingNodes.empty());
    // The folded pose is fitted off the main thread and arrives after the load.
    EXPECT_TRUE(s.body().tuck());
    // The check above keeps two empty values from passing as equal here.
    EXPECT_EQ(s.body().wings().tuck, s.body().tuck());
}

TEST(StageLoad, AFourLeggedCharacterPinsTheChestsJointsAndHasNoBellyPose) {
    StageBench bench;
    ASSERT_EQ(bench.load("sheep", 100), NativeStage::Loaded::loaded);
    EXPECT_TRUE(bench.stage->body().bellyBones().empty());
    EXPECT_FALSE(bench.stage->body().bones()->pinned.empty());
}

TEST(StageLoad, AnIdThatIsNoCharacterIdReachesNoPath) {
    for (const char* id : {"", "Fox", "../fox", "fox/../fox", "fo x", "fox.json", "/etc/passwd", "fox\n"}) {
        StageBench bench;
        EXPECT_EQ(bench.load(id), NativeStage::Loaded::failed) << id;
        // The text matters: a missing file would also fail the load, but with "no character file".
        // This error shows that the id itself was refused.
        EXPECT_EQ(bench.stage->character().error(), "not a character id") << id;
    }
    EXPECT_TRUE(native::isCharacterId("dragon_young2"));
}

TEST(StageLoad, DamagedFilesGiveLoadErrors) {
    // The damage is done to a fresh copy of the folder, and the error has to match word for word.
    // The oversized model is grown to largestModelFile + 1, the smallest size over the limit.
    const struct {
        const char* name;
        std::function<void(const Folder&)> damage;
        const char* error;
    } cases[] = {
        {"no character file", [](const Folder& f) { fs::remove(f.root / "data/characters/fox.json"); },
         "no character file"},
        {"a character file cut short",
         [](const Folder& f) {
             // Half of a JSON object lacks its closing brace, so it can't parse wherever the cut
             // falls.
             const std::string bytes = f.read("data/characters/fox.json");
             f.write("data/characters/fox.json", bytes.substr(0, bytes.size() / 2));
         },
         "no character file"},
        {"a character file leading its model out of the folder",
         [](const Folder& f) {
             // 18 is the length of "assets/fox/fox.glb". The new path climbs out of assets and
             // then out of the root. If the text were not found, replace would throw, so the test
             // can't pass on an undamaged file.
             std::string bytes = f.read("data/characters/fox.json");
             bytes.replace(bytes.find("assets/fox/fox.glb"), 18, "assets/../../x.glb");
             f.write("data/characters/fox.json", bytes);
         },
         "no character file"},
        {"no manifest", [](const Folder& f) { fs::remove(f.root / "assets/manifest.json"); }, "no manifest entry"},
        {"a manifest that is no JSON", [](const Folder& f) { f.write("assets/manifest.json", "{\"characters\":"); },
         "no manifest entry"},
        {"no model", [](const Folder& f) { fs::remove(f.root / "assets/fox/fox.glb"); }, "model: unreadable"},
        {"a folder in the model's place",
         [](const Folder& f) {
             // The file has to go first, because create_directory doesn't replace a file.
             fs::remove(f.root / "assets/fox/fox.glb");
             fs::create_directory(f.root / "assets/fox/fox.glb");
         },
         "model: unreadable"},
        {"a model larger than any model",
         [](const Folder& f) { fs::resize_file(f.root / "assets/fox/fox.glb", native::largestModelFile + 1); },
         "model: unreadable"},
        {"a model that is text", [](const Folder& f) { f.write("assets/fox/fox.glb", "hello"); }, "model: notGLB"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so damage doesn't add up, and declared before the bench, so
        // the folder is still there when the bench is destroyed.
        Folder folder("damaged");
        c.damage(folder);
        StageBench bench;
        EXPECT_EQ(bench.load("fox", 140, folder.root), NativeStage::Loaded::failed) << c.name;
        EXPECT_EQ(bench.stage->character().error(), c.error) << c.name;
        EXPECT_FALSE(bench.stage->character().built()) << c.name;
    }
}

TEST(StageLoad, AModelCutShortIsRefusedByTheReader) {
    Folder folder("cut");
    const std::string bytes = folder.read("assets/fox/fox.glb");
    // 12 bytes is exactly the GLB header with nothing after it; size - 1 loses a single byte at
    // the end. The cuts are taken from the bytes read before the loop, not from the previous cut.
    for (const std::size_t keep : {std::size_t(12), std::size_t(100), bytes.size() / 2, bytes.size() - 1}) {
        folder.write("assets/fox/fox.glb", bytes.substr(0, keep));
        StageBench bench;
        EXPECT_EQ(bench.load("fox", 140, folder.root), NativeStage::Loaded::failed) << keep;
        EXPECT_TRUE(bench.stage->character().error().starts_with("model: ")) << bench.stage->character().error();
        // "unreadable" would mean the bytes never reached the reader, which is not what is tested
        // here.
        EXPECT_NE(bench.stage->character().error(), "model: unreadable");
    }
}

TEST(StageLoad, AHostileZonesFileLeavesTheCharacterWithoutZones) {
    // Empty text, a wrong outer type, a zone with nothing but an id, and 5000 open brackets, a
    // depth that could exhaust the stack of a recursive parser. The load still succeeds, as zones
    // are optional.
    for (const std::string& zones : std::vector<std::string>{"", "[]", "{\"zones\": [{\"id\": \"head\"}]}", std::string(5000, '[')}) {
        Folder folder("zones");
        folder.write("assets/fox/zones.json", zones);
        StageBench bench;
        EXPECT_EQ(bench.load("fox", 140, folder.root), NativeStage::Loaded::loaded);
        EXPECT_FALSE(bench.stage->character().zones());
    }
}

TEST(StageLoad, AFailedLoadLeavesThePreviousCharacterAndAFailedBuildRemovesIt) {
    Folder folder("bones");
    StageBench bench;
    ASSERT_EQ(bench.load("fox", 140, folder.root), NativeStage::Loaded::loaded);
    EXPECT_EQ(bench.load("nobody", 140, folder.root), NativeStage::Loaded::failed);
    EXPECT_TRUE(bench.stage->character().built());
    EXPECT_EQ(bench.stage->character().id(), "fox");

    // A rig naming a chest the model lacks fails the build itself.
    std::string manifest = folder.read("assets/manifest.json");
    const auto fox = manifest.find("\"fox\"");
    // Puts the rig's bones in as the first member of the fox's object. The comma at the end relies
    // on that object having at least one member already.
    manifest.insert(manifest.find('{', fox) + 1, "\"bones\": {\"chest\": \"nochest\"},");
    folder.write("assets/manifest.json", manifest);
    EXPECT_EQ(bench.load("fox", 140, folder.root), NativeStage::Loaded::failed);
    EXPECT_EQ(bench.stage->character().error(), "no idle clip or a bone of the rig missing");
    EXPECT_FALSE(bench.stage->character().built());
    // The fox from the first load has to leave the scene as well, not just the record of the
    // character.
    EXPECT_TRUE(bench.stage->nodes().fit().children().empty());
}

TEST(StageLoad, ANewerLoadSupersedesOneStillWaitingForItsModel) {
    StageBench bench;
    std::vector<NativeStage::Loaded> outcomes;
    bench.stage->load("dragon_young", 140, shippedStage(), [&](NativeStage::Loaded l) { outcomes.push_back(l); });
    bench.stage->load("nobody", 140, shippedStage(), [&](NativeStage::Loaded l) { outcomes.push_back(l); });
    bench.stage->load("fox", 140, shippedStage(), [&](NativeStage::Loaded l) { outcomes.push_back(l); });
    bench.tasks.run();
    // Outcomes come in the order they are settled, not asked for: "nobody" was asked for second
    // but fails first, while the dragon's load is still waiting and ends as superseded.
    EXPECT_EQ(outcomes, (std::vector<NativeStage::Loaded>{NativeStage::Loaded::failed, NativeStage::Loaded::superseded,
                                                         NativeStage::Loaded::loaded}));
    EXPECT_EQ(bench.stage->character().id(), "fox");
    EXPECT_EQ(bench.stage->character().error(), "");
    EXPECT_EQ(bench.stage->nodes().fit().children().size(), 1u);
}

TEST(StageLoad, AStageThatIsGoneDropsItsLoad) {
    native::ManualTasks tasks;
    auto stage = std::make_unique<NativeStage>(NativeStage::Size{240, 200}, 1, tasks, [] { return 0.0; });
    bool called = false;
    stage->load("fox", 140, shippedStage(), [&](NativeStage::Loaded) { called = true; });
    // The stage goes while its load is pending, so the queued work runs without it. The callback
    // must stay silent then, not even reporting superseded.
    stage.reset();
    tasks.run();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace pelorix::testing
