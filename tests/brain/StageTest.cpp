/*
 * Drives a Stage the way the shell does: typed messages go in through receive with a time, frame
 * moves the clock on and returns a record to draw, and takeMessages and takeSaid hand over what
 * has queued up since the last call. The first tests check how a setup is read from folder files.
 * The later ones mostly send init, then world, then a pet state, because a walker needs the first
 * two and reactions wait for the third. The take calls empty their queues, so a test that looks
 * for one new message or reaction often drains the opening ones first.
 */
#include "StageSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using S = Bridge::StageMessage;

// ---------------------------------------------------------------------------------------------------
// Setup from the stage folder

TEST(StageSetup, ReadsTheTestFolderWithItsOptionalFilesMissing) {
    auto files = goodFiles();
    // These four files may be absent: the setup still succeeds and the matching parts stay empty,
    // while the language is still "en".
    for (const char* path : {"data/speech.json", "data/voice.json", "data/outfits.json", "data/scenes.json"})
        files.erase(path);
    auto setup = StageFolder::setup(StageFolder::inMemory(files), "fox", false, seeded(1));
    ASSERT_TRUE(setup) << setup.problem().text;
    EXPECT_FALSE(setup->speech.speech);
    EXPECT_FALSE(setup->speech.voice);
    EXPECT_EQ(setup->speech.language, "en");
    EXPECT_TRUE(setup->outfitItems.empty());
    EXPECT_FALSE(setup->togetherSetup.scenes);
    EXPECT_TRUE(setup->togetherSetup.characters.empty());
    // The fixture folder has no ladder model. FlightScenesAndRig adds assets/props/ladder.glb and
    // then expects true.
    EXPECT_FALSE(setup->ladders.model);
    EXPECT_EQ(setup->chores.rig, "humanoid");
    EXPECT_TRUE(setup->chores.liesSelf);
    EXPECT_FALSE(setup->rows.empty());
}

// Removes one required file at a time from a fresh copy of the fixture, so each failure can come
// from that file alone. The problem text must name the path and then the reason.
TEST(StageSetup, RequiredFilesFailTheStart) {
    struct Case {
        const char* path;
        std::string problem;
    };
    for (const Case& c : {Case{"data/characters/fox.json", "data/characters/fox.json: the file cannot be read"},
                          Case{"data/actions.json", "data/actions.json: the file cannot be read"},
                          Case{"data/reactions.json", "data/reactions.json: the file cannot be read"},
                          Case{"data/gestures.json", "data/gestures.json: the file cannot be read"},
                          Case{"assets/manifest.json", "assets/manifest.json: the file cannot be read"}}) {
        auto files = goodFiles();
        files.erase(c.path);
        auto stage = StageFolder::inMemory(files);
        // Calls StageSetup::shipped directly and hands it an idle clip, so a missing clip cannot
        // be what stops the setup.
        auto setup = StageSetup::shipped(stage, "fox", {{"idle", {1}}}, {}, {}, "en", false, seeded(1));
        ASSERT_FALSE(setup) << c.path;
        EXPECT_EQ(setup.problem().text, c.problem);
    }
}

TEST(StageSetup, FlightScenesAndRig) {
    auto files = goodFiles();
    auto character = nlohmann::json::parse(files["data/characters/fox.json"]);
    // A null flight means the pet does not fly; the end of this test puts "wings" in the same
    // field and expects the opposite.
    character["flight"] = nullptr;
    files["data/characters/fox.json"] = character.dump();
    files["data/scenes.json"] = R"({"version": 99})";
    // Four bytes are enough here, so the setup does not need a complete model to report that a
    // ladder is there.
    files["assets/props/ladder.glb"] = "glTF";
    auto setup = StageFolder::setup(StageFolder::inMemory(files), "fox", false, seeded(1));
    ASSERT_TRUE(setup) << setup.problem().text;
    EXPECT_FALSE(setup->air.flies);
    // A scenes file its reader refuses leaves the scenes out.
    EXPECT_FALSE(setup->togetherSetup.scenes);
    // The characters outlive the refused scenes file: the fox is still listed, whereas the setup
    // with no scenes file at all has an empty map.
    EXPECT_EQ(setup->togetherSetup.characters.count("fox"), 1u);
    EXPECT_TRUE(setup->ladders.model);

    character["flight"] = "wings";
    EXPECT_TRUE(StageSetup::airOf(*Reactions::Value::decode(character.dump())).flies);
}

TEST(StageSetup, ABodyWithoutIdleBuildsNoStage) {
    auto setup = StageFolder::setup(StageFolder::inMemory(goodFiles()), "fox", false, seeded(1));
    ASSERT_TRUE(setup);
    // Idle is the one clip a stage cannot do without. The setup itself is sound, so the refusal
    // has to come from Stage::make, which answers with null.
    setup->clips.erase("idle");
    EXPECT_EQ(Stage::make(*setup), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Construction, init and world

TEST(Stage, FirstWantAfterInitAndWorldInEitherOrder) {
    // Init and world may arrive in either order. Whichever comes second completes the pair and
    // sends exactly one want with the same numbers.
    for (bool worldFirst : {false, true}) {
        auto stage = stageFrom(goodFiles());
        ASSERT_TRUE(stage);
        if (worldFirst) {
            EXPECT_FALSE(stage->receive(world(), 0));
            // A display alone places nothing: the walker also needs the height and position that
            // init brings.
            EXPECT_FALSE(stage->view().walker());
        }
        stage->receive(init(), 0);
        if (!worldFirst) stage->receive(world(), 0);
        const auto wants = of("want", stage->takeMessages());
        ASSERT_EQ(wants.size(), 1u) << worldFirst;
        const auto* want = wants[0].as<S::Want>();
        const auto size = Placement::windowSize(140, 1);
        // The feet stand on the bottom of the visible part, where init put them sideways.
        EXPECT_EQ(want->x, 800);
        // The visible part starts at 25 and is 900 - 25 - 60 = 815 high, so its bottom is at 840.
        // The 900 sent by init as y is not used for the feet.
        EXPECT_EQ(want->y, 840);
        EXPECT_EQ(want->w, size.w);
        EXPECT_EQ(want->h, size.h);
        EXPECT_EQ(want->ax, size.ax);
        EXPECT_EQ(want->ay, size.ay);
        EXPECT_EQ(want->facing, -1);
        ASSERT_TRUE(stage->view().asked());
        // A want names the feet and the anchor inside the window, while asked holds the window's
        // corner, which is the feet minus the anchor.
        EXPECT_EQ(stage->view().asked()->x, 800 - size.ax);
        EXPECT_EQ(stage->view().asked()->y, 840 - size.ay);
        EXPECT_TRUE(stage->takeMessages().empty());
    }
}

TEST(Stage, AWantTheProtocolRefusesDoesNotCountAsAsked) {
    auto stage = stageFrom(goodFiles());
    stage->wantsTakenAtOnce(true);
    stage->receive(init(), 0);
    // Feet on the ground of this display lie beyond the protocol's coordinates.
    stage->receive(world({display(90000, 90000, 50000, 50000)}), 0);
    // The pet starts falling from the top of the display, where the shell can still place it.
    ASSERT_TRUE(stage->view().walker());
    EXPECT_EQ(of("want", stage->takeMessages()).size(), 1u);
    const auto first = stage->view().asked();
    ASSERT_TRUE(first);
    std::vector<S> wants;
    // Steps of 0.05 stay below the frame clamp of 0.1, so the fall gets the whole 8 units of time
    // and ends on the ground.
    for (double t = 0; t < 8; t += 0.05) {
        stage->frame(t, 16.6);
        for (const auto& w : of("want", stage->takeMessages())) wants.push_back(w);
    }
    ASSERT_EQ(stage->view().walker()->mode(), Placement::Walker::Mode::stand);
    // The ground is at 90025 + 49915 = 139940, well past the 100000 that the last want has to stay
    // within.
    EXPECT_GT(stage->view().walker()->py, 100000);
    // On the ground the window is beyond the protocol: it is not sent, and the asked window stays
    // the last one that went out.
    ASSERT_FALSE(wants.empty());
    const auto* last = wants.back().as<S::Want>();
    EXPECT_LE(last->y, 100000);
    // The asked window must match the last want that went out. If a refused one were stored
    // instead, the stage would take the window to be where the shell was never told to put it.
    EXPECT_EQ(stage->view().asked()->y + stage->view().asked()->ay, last->y);
    // The walker stands on the ground while the heard window stays behind, so the two must differ
    // here.
    EXPECT_NE(stage->heardPlaced().y + stage->view().asked()->ay, stage->view().walker()->py);

    // Back on a display the shell can place: the want goes out.
    stage->receive(world(), 0);
    EXPECT_EQ(of("want", stage->takeMessages()).size(), 1u);
    EXPECT_TRUE(stage->view().asked());
}

TEST(Stage, TwoIdenticalWantsQueueOne) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    // World has already queued a want, so these two calls ask for the same window again and must
    // add nothing to the queue.
    stage->want();
    stage->want();
    EXPECT_EQ(of("want", stage->takeMessages()).size(), 1u);
    EXPECT_TRUE(stage->takeMessages().empty());
}

TEST(Stage, HitsBeforeInitAreOffWithTheirSequence) {
    auto stage = stageFrom(goodFiles());
    auto answer = stage->receive(M::Cursor{10, 20, 41, 3.5}, 1);
    ASSERT_TRUE(answer);
    // The answer carries the cursor's own sequence number, 41, even when there is nothing to hit,
    // so a reply can be matched to its question.
    EXPECT_EQ(*answer, S(S::Hit{false, "none", 41}));
    stage->receive(M::Button{true, 10, 20}, 1);
    stage->receive(M::Size{200}, 1);
    // A size sent before init is dropped. The 140 seen here is the height the stage starts with,
    // as no init has set one.
    EXPECT_EQ(stage->view().shownHeight(), 140);
    stage->receive(M::Placed{0, 0, 300, 300, 1}, 1);
    EXPECT_FALSE(stage->view().walker());
    EXPECT_TRUE(stage->takeMessages().empty());
}

TEST(Stage, HitsAfterInitUseThePickAndZones) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    Stage::Sight sight;
    Zones::FlatZone head;
    head.id = "head";
    // Both ends of the zone share one point, which makes it a circle of radius 20 around 100, 50.
    head.ax = head.bx = 100;
    head.ay = head.by = 50;
    head.r = 20;
    sight.zones = {head};
    sight.head = Stage::Point{100, 50};
    // The pick reaches 30 and the zone 20. The cursor at 105, 50 is 5 away and inside both; the
    // one at 300, 300 is outside both and gives "none".
    sight.pick = [](double x, double y) { return std::hypot(x - 100, y - 50) < 30; };
    stage->see(sight);
    EXPECT_EQ(*stage->receive(M::Cursor{105, 50, 1, 1}, 1), S(S::Hit{true, "head", 1}));
    EXPECT_EQ(*stage->receive(M::Cursor{300, 300, 2, 1}, 1), S(S::Hit{false, "none", 2}));
}

// ---------------------------------------------------------------------------------------------------
// Frame step

TEST(Stage, FrameRatesPerPetState) {
    struct Case {
        const char* state;
        bool lowPower;
        double fps;
    };
    // A rate of 0 means no frames at all. Low power takes active from 45 to 30 and idle from 30
    // down to 5.
    for (const Case& c : {Case{"hidden", false, 0}, Case{"asleepIdle", false, 0}, Case{"asleepPresent", false, 30},
                          Case{"idle", false, 30}, Case{"active", false, 45}, Case{"active", true, 30},
                          Case{"idle", true, 5}}) {
        auto stage = stageFrom(goodFiles());
        stage->receive(init(), 0);
        stage->receive(world(), 0);
        stage->receive(state(c.state, c.lowPower), 0);
        EXPECT_EQ(stage->framesPerSecond(), c.fps) << c.state << c.lowPower;
    }
}

TEST(Stage, AGrowingIdlePetDrawsAtTheActiveRateButNotAsleep) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    stage->frame(1, 16.6);
    // Growing lifts the idle rate from 30 to 45 until the new height is reached, but falling
    // asleep outranks it and stops the frames at once.
    stage->receive(M::Size{200}, 1);
    EXPECT_EQ(stage->framesPerSecond(), 45);
    stage->receive(state("asleepIdle"), 1);
    EXPECT_EQ(stage->framesPerSecond(), 0);
}

TEST(Stage, WalkingRateOnDisplays) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("active"), 0);
    stage->takeMessages();
    stage->receive(M::Walk{200}, 0.5);
    ASSERT_TRUE(stage->walking());
    // The pace is the display's frame interval in milliseconds. At 8.333 the display runs at about
    // 120 frames a second and the walk takes half of them; at 1000 / 60 it takes them all. Both
    // come to 60, the first only nearly, hence the tolerance.
    stage->walkPace(8.333);
    ASSERT_TRUE(stage->walkFramesPerSecond());
    EXPECT_NEAR(*stage->walkFramesPerSecond(), 60, 0.01);
    stage->walkPace(1000.0 / 60);
    EXPECT_NEAR(*stage->walkFramesPerSecond(), 60, 0.01);
}

TEST(Stage, TimeStepsAreClampedAndTheClockNeverRunsBack) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    // The first frame has no earlier one to measure from, so its step is 0 although the time is
    // already 5.
    EXPECT_EQ(stage->frame(5, 16.6).dt, 0);
    auto later = stage->frame(5.5, 16.6);
    // The gap of 0.5 is cut to a step of 0.1, while the record's time still jumps to 5.5. Motion
    // therefore never takes a huge leap after a pause.
    EXPECT_EQ(later.dt, 0.1);
    EXPECT_EQ(later.time, 5.5);
    auto earlier = stage->frame(4, 16.6);
    // A time of 4 after 5.5 gives a step of 0 and the clock holds at 5.5, so nothing downstream
    // sees a negative step.
    EXPECT_EQ(earlier.dt, 0);
    EXPECT_EQ(earlier.time, 5.5);
}

TEST(Stage, WithoutAWalkerTheFeetAreTheAnchor) {
    auto stage = stageFrom(goodFiles());
    // Without a world there is no walker. The feet then fall back to the anchor of a window for
    // height 140, and no window position or want is given out.
    stage->receive(init(), 0);
    auto record = stage->frame(1, 16.6);
    const auto size = Placement::windowSize(140, 1);
    EXPECT_EQ(record.place.feetX, size.ax);
    EXPECT_EQ(record.place.feetY, size.ay);
    EXPECT_FALSE(record.place.windowX);
    EXPECT_FALSE(record.place.windowW);
    EXPECT_TRUE(of("want", stage->takeMessages()).empty());
}

TEST(Stage, AnEffectReachesExactlyOneRecord) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    stage->frame(1, 16.6);
    // The emote arrives between two frames. The next record carries its effect and the one after
    // must not, or the burst would be drawn twice.
    stage->receive(M::Emote{"mark"}, 1.01);
    auto first = stage->frame(1.02, 16.6);
    ASSERT_EQ(first.effects.size(), 1u);
    EXPECT_EQ(first.effects[0].kind, "mark");
    EXPECT_TRUE(stage->frame(1.04, 16.6).effects.empty());
}

TEST(Stage, EmotesUnderReducedMotionBurstOne) {
    struct Case {
        const char* emote;
        bool reduced;
        const char* kind;
        double count;
    };
    // Reduced motion cuts the hearts from 14 to 1. The mark is a single one already, so both of
    // its cases expect 1.
    for (const Case& c : {Case{"heart", false, "hearts", 14}, Case{"heart", true, "hearts", 1},
                          Case{"mark", false, "mark", 1}, Case{"mark", true, "mark", 1}}) {
        auto stage = stageFrom(goodFiles(), c.reduced);
        stage->receive(init(), 0);
        stage->receive(world(), 0);
        stage->receive(state("idle"), 0);
        stage->frame(1, 16.6);
        stage->receive(M::Emote{c.emote}, 1.01);
        auto record = stage->frame(1.02, 16.6);
        ASSERT_FALSE(record.effects.empty()) << c.emote;
        // Looks at the last effect, because the record may hold others from before the emote.
        EXPECT_EQ(record.effects.back().kind, c.kind);
        EXPECT_EQ(record.effects.back().numbers.at("count"), c.count) << c.emote << c.reduced;
    }
}

TEST(Stage, AWaveToAnAwakePetPlaysTheWaveAndToAHiddenPetNothing) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    // No pet state has been sent yet, so this emote must leave no trace in the next frame.
    stage->receive(M::Emote{"heart"}, 0.5);
    EXPECT_TRUE(stage->frame(0.6, 16.6).effects.empty());
    stage->receive(state("idle"), 1);
    // Plays out whatever the idle state set off, so that the wave meets a free pet. The limit of
    // 60 makes a reaction that never ends fail the check below instead of looping for good.
    for (double t = 1; t < 60 && stage->life().running; t += 0.1) stage->frame(t, 16.6);
    ASSERT_FALSE(stage->life().running);
    stage->receive(M::Emote{"wave"}, 60);
    // A wave runs as a reaction of the body and puts no effect in the record, unlike a heart or a
    // mark.
    EXPECT_EQ(stage->life().reactor.running, std::optional<std::string>("emote.wave"));
    EXPECT_TRUE(stage->frame(60.02, 16.6).effects.empty());
}

TEST(Stage, APlanOfTwentyStepsIsSpreadOverTwoFrames) {
    auto files = goodFiles();
    auto actions = nlohmann::json::parse(files["data/actions.json"]);
    // Sets the step limit to 24 so that it leaves room for the plan of 20 steps written below.
    actions["limits"]["steps"] = 24;
    files["data/actions.json"] = actions.dump();
    nlohmann::json plan = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) plan.push_back({{"do", "rest"}, {"slot", "idle"}});
    nlohmann::json reactions = {{"version", 1},
                                {"rows", {{{"id", "welcome.long"}, {"event", "welcome"}, {"priority", 1}, {"cooldown", 0}, {"plan", plan}}}}};
    files["data/reactions.json"] = reactions.dump();
    auto setup = StageFolder::setup(StageFolder::inMemory(files), "fox", false, seeded(1));
    ASSERT_TRUE(setup) << setup.problem().text;
    auto stage = Stage::make(*setup);
    ASSERT_TRUE(stage);
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    // The first pass runs 16 of the 20 steps and leaves 4 queued; the next frame runs those, and
    // 16 + 4 = 20 empties the queue and ends the reaction.
    EXPECT_EQ(stage->life().reactor.seen.steps, 16);
    EXPECT_EQ(stage->life().reactor.queue.size(), 4u);
    EXPECT_TRUE(stage->life().running);
    stage->frame(0.1, 16.6);
    EXPECT_EQ(stage->life().reactor.seen.steps, 20);
    EXPECT_TRUE(stage->life().reactor.queue.empty());
    EXPECT_FALSE(stage->life().running);
    // The row's id is reported once, although its plan took two passes, and reading it clears the
    // list.
    EXPECT_EQ(stage->takeSaid(), std::vector<std::string>{"welcome.long"});
    EXPECT_TRUE(stage->takeSaid().empty());
}

TEST(Stage, WelcomeOnlyOnceAndOnlyInShowMode) {
    for (const char* mode : {"show", "hidden"}) {
        auto stage = stageFrom(goodFiles());
        stage->receive(init(mode), 0);
        stage->receive(world(), 0);
        stage->receive(state("idle"), 0);
        EXPECT_EQ(stage->life().appeared, std::string(mode) == "show");
        EXPECT_EQ(stage->free(false), false);
        stage->receive(state("active"), 1);
        // Both states have been sent by now, so a count of 1 shows that the second brought no
        // second welcome. In hidden mode the count stays 0.
        EXPECT_EQ(stage->takeSaid().size(), std::string(mode) == "show" ? 1u : 0u) << mode;
    }
}

TEST(Stage, FreeInAnyModeOnly) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init("hidden"), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    stage->frame(0, 16.6);
    stage->frame(30, 16.6);
    // Time up to 30 has passed and the pet is still not free, because of its hidden mode. Passing
    // true leaves the mode out of the question.
    EXPECT_FALSE(stage->free(false));
    EXPECT_TRUE(stage->free(true));
}

TEST(Stage, SleepingStateSettlesTheBodyAtOnce) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    stage->frame(0.5, 16.6);
    // The clip starts just 0.1 before the pet falls asleep. The rate must drop to 0 without
    // waiting for the wave to finish, as no later frame would come to settle the body.
    stage->receive(M::Clip{"wave"}, 0.6);
    stage->receive(state("asleepIdle"), 0.7);
    EXPECT_EQ(stage->framesPerSecond(), 0);
}

TEST(Stage, SizeUnderReducedMotionIsQuickAndHasNoRing) {
    auto stage = stageFrom(goodFiles(), true);
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    stage->frame(1, 16.6);
    stage->receive(M::Size{200}, 1);
    auto mid = stage->frame(1.1, 16.6);
    // At 0.1 into the change the pet is still resizing, yet the record has no ring. By 0.16 the
    // full height of 200 is shown.
    EXPECT_FALSE(mid.grow);
    stage->frame(1.16, 16.6);
    EXPECT_EQ(stage->view().shownHeight(), 200);
}

TEST(Stage, SizeWithMotionGrowsWithARing) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    stage->frame(1, 16.6);
    stage->takeMessages();
    stage->receive(M::Size{200}, 1);
    // The want goes out with the size message itself, before any frame has been drawn at a larger
    // height.
    EXPECT_EQ(of("want", stage->takeMessages()).size(), 1u);
    auto mid = stage->frame(1.1, 16.6);
    ASSERT_TRUE(mid.grow);
    // The ring names both ends of the change, 140 and 200, and is gone from the record once the
    // growth is over.
    EXPECT_EQ(mid.grow->from, 140);
    EXPECT_EQ(mid.grow->to, 200);
    for (double t = 1.2; t < 2; t += 0.1) stage->frame(t, 16.6);
    EXPECT_EQ(stage->view().shownHeight(), 200);
    EXPECT_FALSE(stage->frame(2, 16.6).grow);
}

// ---------------------------------------------------------------------------------------------------
// Shell messages

TEST(Stage, FunAwayDaytimeAndCelebrate) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(M::Fun{1.7}, 0);
    // Fun is held between 0 and 1: 1.7 becomes 1 and -3 becomes 0. A value that is not a number
    // must not get through either.
    EXPECT_EQ(stage->life().fun, 1);
    stage->receive(M::Fun{-3}, 0);
    EXPECT_EQ(stage->life().fun, 0);
    stage->receive(M::Fun{std::nan("")}, 0);
    EXPECT_EQ(stage->life().fun, 0);
    stage->receive(M::Away{"fortnight"}, 0);
    // An unknown name sets no bucket, while a known one is stored with its time.
    EXPECT_FALSE(stage->life().awayBucket);
    stage->receive(M::Away{"overnight"}, 0);
    ASSERT_TRUE(stage->life().awayBucket);
    EXPECT_EQ(stage->life().awayBucket->name, "overnight");
    // The time comes from the fixed wall clock of stageFrom, not from the 0 passed to receive.
    EXPECT_EQ(stage->life().awayBucket->at, 1.8e9);
    stage->receive(M::Daytime{"evening", "someday", "winter", true}, 0);
    EXPECT_EQ(stage->life().time.hour, "evening");
    // The fields are judged one by one: the unknown "someday" leaves the week empty, while the
    // hour, season and bed time beside it are kept.
    EXPECT_FALSE(stage->life().time.week);
    EXPECT_EQ(stage->life().time.season, "winter");
    EXPECT_TRUE(stage->life().time.bed);
    stage->receive(M::Levelup{"arrive"}, 3);
    ASSERT_TRUE(stage->life().party);
    EXPECT_EQ(stage->life().party->name, "stage");
}

TEST(Stage, OutfitsReactOnlyWhenSomethingIsNewlyWornLaterThanTheStart) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    // Drops what the idle state has already said, so that the checks below count outfit reactions
    // alone.
    stage->takeSaid();
    stage->receive(M::Outfit{{}}, 1);
    EXPECT_TRUE(stage->takeSaid().empty());
    const auto& items = stage->setup().outfitItems;
    ASSERT_FALSE(items.empty());
    stage->receive(M::Outfit{{items[0].id}}, 1);
    // The item is new here, but nothing is said this close to the first outfit message. The same
    // change at time 30 gets its reaction.
    EXPECT_TRUE(stage->takeSaid().empty());
    // Takes the item off again, since putting on something already worn would not count as new.
    stage->receive(M::Outfit{{}}, 1);
    stage->frame(1, 16.6);
    stage->frame(30, 16.6);
    stage->receive(M::Outfit{{items[0].id}}, 30);
    const auto said = stage->takeSaid();
    ASSERT_EQ(said.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this checks that the id
    // begins with "wear".
    EXPECT_EQ(said[0].rfind("wear", 0), 0u);
}

TEST(Stage, PlacedShiftsZonesOnlyWhenTheSizeChanges) {
    auto stage = stageFrom(goodFiles());
    stage->receive(init(), 0);
    Stage::Sight sight;
    Zones::FlatZone z;
    z.id = "belly";
    z.ax = z.bx = 50;
    z.ay = z.by = 50;
    z.r = 10;
    auto head = z;
    head.id = "head";
    head.ax = head.bx = 150;
    sight.zones = {z, head};
    // The pick accepts any point, so the answers below depend on the zones alone.
    sight.pick = [](double, double) { return true; };
    stage->see(sight);
    stage->receive(M::Placed{100, 100, 300, 300, 1}, 0);
    stage->receive(M::Placed{120, 100, 300, 300, 1}, 0);
    // The window moved by 20 at the same size, so the zones stay put. The point lies in neither
    // circle and takes the nearer one: 40 from the head at 150 against 60 from the belly at 50.
    EXPECT_EQ(stage->receive(M::Cursor{110, 50, 1, 0}, 0)->as<S::Hit>()->zone, "head");
    // A new size: the content moved by the old origin minus the new one, 30 points to the right.
    stage->receive(M::Placed{90, 100, 320, 300, 1}, 0);
    // The shift of 120 - 90 = 30 puts the belly at 80 and the head at 180. The same point is now
    // 30 from the belly and 70 from the head, so the answer changes.
    EXPECT_EQ(stage->receive(M::Cursor{110, 50, 2, 0}, 0)->as<S::Hit>()->zone, "belly");
}

// Long enough for the pet to wander and for the weather to draw its first scene; then hidden and back.
void liveForAWhile(StageSetup setup) {
    auto stage = Stage::make(std::move(setup));
    ASSERT_TRUE(stage);
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    stage->receive(M::Weather{"snow", 2}, 0.5);
    // Steps of 0.1 match the frame clamp, so the pet lives through the whole time; longer steps
    // would be cut short.
    for (double t = 0.5; t < 40; t += 0.1) (void)stage->frame(t, 16.6);
    stage->receive(state("hidden"), 40);
    stage->receive(state("idle"), 41);
    (void)stage->frame(41, 16.6);
}

TEST(Stage, EmptySourcesInTheSetupAreNeverCalled) {
    struct Case {
        const char* empty;
        void (*clear)(StageSetup&);
    };
    // Clears one source at a time in a fresh setup, so a failure names the source that was called
    // while empty. Such a call would throw, which is what the check below watches for.
    for (const Case& c : {Case{"random", [](StageSetup& s) { s.random = nullptr; }},
                          Case{"wall", [](StageSetup& s) { s.wall = nullptr; }},
                          Case{"timeZone", [](StageSetup& s) { s.timeZone = nullptr; }}}) {
        auto setup = StageFolder::setup(StageFolder::inMemory(goodFiles()), "fox", false, seeded(1));
        ASSERT_TRUE(setup) << setup.problem().text;
        c.clear(*setup);
        EXPECT_NO_THROW(liveForAWhile(std::move(*setup))) << c.empty;
    }
}

TEST(Stage, BadValuesNeitherCrashNorLeakNotANumber) {
    auto stage = stageFrom(goodFiles());
    const double notANumber = std::nan("");
    // This comes before init and with a time that is not a number, so neither the window nor the
    // clock may keep it.
    stage->receive(M::Placed{notANumber, notANumber, notANumber, notANumber, 1}, notANumber);
    stage->receive(M::World{{}}, 0);
    // Position and time are both unusable here. The real display sent next must still give the pet
    // finite feet.
    stage->receive(M::Init{"show", false, 140, "fox", notANumber, notANumber, 0}, notANumber);
    stage->receive(world(), 1);
    stage->receive(M::Cursor{notANumber, notANumber, 1, notANumber}, 1);
    stage->receive(M::Come{notANumber, 0}, 1);
    stage->receive(M::Walk{notANumber}, 1);
    stage->receive(state("active"), 1);
    for (double t = 1; t < 30; t += 0.5) {
        const auto record = stage->frame(t, 16.6);
        EXPECT_TRUE(std::isfinite(record.place.feetX) && std::isfinite(record.place.feetY)) << t;
        EXPECT_TRUE(std::isfinite(record.time) && std::isfinite(record.dt));
        // Encoding takes in the whole record, so it also covers fields that the checks above do
        // not name.
        auto encoded = FrameCoding::encode(record);
        EXPECT_TRUE(encoded) << t;
    }
    // The queued messages get the same test as the records: whatever the bad input led to must
    // still be something the protocol accepts.
    for (const auto& m : stage->takeMessages()) EXPECT_TRUE(Bridge::acceptable(m));
}

} // namespace
} // namespace pelorix::Brain
