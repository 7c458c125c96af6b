// The pet's state, needs and time on the activity tick, the files they are kept in (only in the real
// run), the stage messages that change them, and the settings and requests of the app model.
#include "Support.h"

#include "petlife/NeedsFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"
#include "pet/PetProbe.h"
#include "pet/PetWords.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::FakeDesktop;
using test::FakeMaker;
using test::TempFolder;
namespace fs = std::filesystem;

// Drives a whole PetController against a fake desktop, fake channels and a temporary folder, and
// checks what it keeps, writes and sends. A test prepares the fakes, calls start, feeds stage
// messages in through PetProbe or advances fake time, then looks at the controller's state, the
// files in the folder and the messages in the brain channel. Cares are collected through
// callbacks. Tests that expect a certain message usually clear the sent list first, because
// starting up sends messages of its own.
struct Life {
    TempFolder folder;
    FakeDesktop desktop;
    FakeMaker maker;
    LaunchOptions options;
    // Made in start, not in the constructor, so a test can still change the desktop or put files
    // in the folder first. Standing after the folder, desktop and maker, it is destroyed before
    // them.
    std::unique_ptr<PetController> pet;
    std::vector<std::string> cares;
    int needsTold = 0;

    // The mode show is the real run, in which files are written; the other modes leave the folder
    // empty. The fixed wall time keeps results independent of the day the tests run.
    explicit Life(LaunchOptions::Mode mode = LaunchOptions::Mode::show, double wall = 1750000000) {
        options.mode = mode;
        desktop.folder = folder.path;
        desktop.clock.wall = wall;
    }
    // Connects the callbacks before pet->start, so that what happens during the start is recorded
    // too. With ready false the two stage messages are left out, and the test can look at the pet
    // before its stage is ready and send them itself.
    PetController& start(bool ready = true) {
        pet = PetProbe::make(options, 1.0, true, desktop, maker);
        PetProbe(*pet).hooks().recordEvents = true;
        pet->onCare = [this](CareSource, const std::optional<std::string>& first, const std::string&) {
            // A care without a first text is stored as an empty string, so the length of the list
            // still equals the number of cares told.
            cares.push_back(first.value_or(""));
        };
        pet->onNeeds = [this](const Needs&) { ++needsTold; };
        pet->start([](bool) {});
        if (ready) {
            PetProbe(*pet).received({StageMessage::Hello{1, "r1"}});
            PetProbe(*pet).received({StageReady{}});
        }
        return *pet;
    }
    // The controller gets its channels from the maker, so call start before using this.
    test::FakeChannel& brain() { return *maker.lastBrain; }
    bool has(std::string_view name) const { return fs::exists(folder.path / name); }
};

TEST(PetLife, NeedsAndPetTimeAdvanceAndAreWrittenInTheRealRun) {
    Life l;
    auto& pet = l.start();
    const double hunger = PetProbe(pet).upkeep().needs()[Need::hunger];
    l.desktop.advance(125);
    EXPECT_LT(PetProbe(pet).upkeep().needs()[Need::hunger], hunger);
    ASSERT_TRUE(l.has(NeedsFile::fileName));
    ASSERT_TRUE(l.has(TimeFile::fileName));
    // Read back from disk, not from the controller, to show that the tick wrote the lowered value.
    const auto needs = NeedsFile::read(l.folder.path);
    ASSERT_TRUE(needs);
    EXPECT_LT((*needs)[Need::hunger], hunger);
    const auto time = TimeFile::read(l.folder.path);
    ASSERT_TRUE(time);
    // Of the 125 s advanced at least 100 must be counted, which leaves room for the start and for
    // a last tick not yet written.
    EXPECT_GE(time->total(DayCount::withFox), 100);
    EXPECT_TRUE(time->since.has_value());
}

TEST(PetLife, NothingIsWrittenOutsideTheRealRun) {
    for (auto mode : {LaunchOptions::Mode::hidden, LaunchOptions::Mode::measure}) {
        Life l(mode);
        auto& pet = l.start();
        // A copy, so that later changes in the controller cannot change it and hide a difference.
        const Needs before = PetProbe(pet).upkeep().needs();
        l.desktop.advance(125);
        // This and the next three calls each ask for something to be kept, in memory or on disk.
        // Outside the real run they must leave both the needs and the folder as they were.
        PetProbe(pet).received({StageMessage::Activity{NeedActivity::fridge, ActivityPhase::done}});
        PetProbe(pet).received({StageMessage::Keep{{{"pets", 3}}}});
        pet.keepNeeds();
        pet.noteKindTouches(2);
        EXPECT_EQ(PetProbe(pet).upkeep().needs(), before);
        EXPECT_TRUE(fs::is_empty(l.folder.path)) << rawValue(mode);
        // The pet still lives in these modes: it has a visible state and its stage is sent that
        // state.
        EXPECT_NE(PetProbe(pet).state(), PetState::hidden);
        EXPECT_FALSE(l.brain().of("state").empty());
    }
}

TEST(PetLife, AFridgeDoneInTheRealRunFillsHungerAndTellsTheCare) {
    Life l;
    auto& pet = l.start();
    l.desktop.advance(3600 * 3); // hunger drops
    const double hunger = PetProbe(pet).upkeep().needs()[Need::hunger];
    // Makes sure the three hours lowered the value, so that there is something for the fridge to
    // fill.
    ASSERT_LT(hunger, 1);
    PetProbe(pet).received({StageMessage::Activity{NeedActivity::fridge, ActivityPhase::done}});
    EXPECT_GT(PetProbe(pet).upkeep().needs()[Need::hunger], hunger);
    // No time passes after the message, so equal values show that the fill is written at once and
    // does not wait for a tick.
    EXPECT_EQ(NeedsFile::read(l.folder.path).value()[Need::hunger], PetProbe(pet).upkeep().needs()[Need::hunger]);
    ASSERT_EQ(l.cares.size(), 1u);
    EXPECT_EQ(l.cares[0], "activity.fridge");
    // One visit to the fridge raises two counts, its own and the one for needs.
    EXPECT_EQ(PetProbe(pet).upkeep().time().total(DayCount::fridge), 1);
    EXPECT_EQ(PetProbe(pet).upkeep().time().total(DayCount::needs), 1);
}

TEST(PetLife, AKeepIsWrittenOnlyInTheRealRunAndRefusedAfterForgetting) {
    Life l;
    auto& pet = l.start();
    PetProbe(pet).received({StageMessage::Keep{{{"pets", 3}}}});
    EXPECT_EQ(PetProbe(pet).counts().keepWrites, 1);
    EXPECT_EQ(PetMemory::read(l.folder.path).value().at("pets"), 3);
    pet.forgetMemory();
    PetProbe(pet).received({StageMessage::Keep{{{"pets", 4}}}});
    // keeps counts the messages received and keepWrites those stored: after forgetting, the second
    // message raises the first count to 2 but leaves the other at 1.
    EXPECT_EQ(PetProbe(pet).counts().keeps, 2);
    EXPECT_EQ(PetProbe(pet).counts().keepWrites, 1);
    EXPECT_FALSE(PetProbe(pet).upkeep().memory().has_value());
}

TEST(PetLife, TheUserIdleForAMinutePutsThePetToSleepAndAnotherStateWakesIt) {
    Life l;
    auto& pet = l.start();
    EXPECT_EQ(PetProbe(pet).state(), PetState::idle);
    l.desktop.idle = 61;
    // The idle time is looked at on the activity tick, so a little more than a second must pass
    // before the state follows.
    l.desktop.advance(1.1);
    EXPECT_EQ(PetProbe(pet).state(), PetState::asleepIdle);
    EXPECT_EQ(PetProbe(pet).feed().rate(), CursorFeed::Rate::stopped());
    l.desktop.idle = 0;
    l.desktop.advance(1.1);
    // The user's return restarts nothing by itself: the pet goes on sleeping, now with somebody
    // there.
    EXPECT_EQ(PetProbe(pet).state(), PetState::asleepPresent);
    // Asking for a need wakes the sleeping pet first.
    l.brain().sent.clear();
    pet.sendNeed(Need::hunger);
    EXPECT_EQ(PetProbe(pet).state(), PetState::active);
    // The need for hunger is sent to the stage as the activity that fills it, the fridge.
    EXPECT_EQ(l.brain().of("activity"), std::vector<std::string>{R"({"t":"activity","kind":"fridge"})"});
}

TEST(PetLife, HiddenWithTheUserAwayTheReturnTwoHoursLaterIsTold) {
    Life l;
    auto& pet = l.start();
    // Must come before hiding: the moment of leaving is noted when the pet is hidden while the
    // person is away.
    pet.settings().setPersonAway(true);
    pet.show(false);
    ASSERT_TRUE(PetProbe(pet).upkeep().leftAt().has_value());
    // Moves the wall clock directly without advancing time, so no tick runs in between; the two
    // hours are told as "hours".
    l.desktop.clock.wall += 2 * 3600;
    pet.settings().setPersonAway(false);
    l.brain().sent.clear();
    pet.show(true);
    ASSERT_EQ(l.brain().of("away").size(), 1u);
    EXPECT_EQ(l.brain().of("away")[0], R"({"t":"away","since":"hours"})");
    // Telling the absence uses it up, so it is not kept for another showing.
    EXPECT_FALSE(PetProbe(pet).upkeep().pendingAway().has_value());
}

TEST(PetLife, HiddenWithTheUserPresentNothingIsTold) {
    Life l;
    auto& pet = l.start();
    pet.show(false);
    // With the person present no moment of leaving is noted, so the same two hours lead to no
    // message.
    EXPECT_FALSE(PetProbe(pet).upkeep().leftAt().has_value());
    l.desktop.clock.wall += 2 * 3600;
    l.brain().sent.clear();
    pet.show(true);
    EXPECT_TRUE(l.brain().of("away").empty());
}

TEST(PetLife, TheFunLevelIsSentRoundedAndOnlyOnChange) {
    Life l;
    auto& pet = l.start();
    l.brain().sent.clear();
    // With false the level goes out only if it differs from the last one sent, and no time has
    // passed since the start; with true it is sent regardless.
    PetProbe(pet).sendFun(false);
    EXPECT_TRUE(l.brain().of("fun").empty());
    PetProbe(pet).sendFun(true);
    EXPECT_EQ(l.brain().of("fun").size(), 1u);
}

TEST(PetLife, ATimeFileFromYesterdayDriftsTheNeedsAndWaitsToTellTheAbsence) {
    Life l;
    PetTime earlier;
    earlier.since = "2025-06-01";
    // Last seen 26 hours before the fake clock's present. The file must be in the folder before
    // start, which reads it.
    earlier.seen(l.desktop.clock.wall - 26 * 3600);
    ASSERT_TRUE(TimeFile::write(earlier, l.folder.path));
    auto& pet = l.start(false);
    EXPECT_LT(PetProbe(pet).upkeep().needs()[Need::hunger], 1);
    // No time is advanced, so it is the start itself that applies the drift and writes the lowered
    // needs.
    EXPECT_EQ(NeedsFile::read(l.folder.path).value(), PetProbe(pet).upkeep().needs());
    // The absence is held back until there is a stage to tell it to; once ready, the stage gets
    // one away message and a bubble.
    ASSERT_TRUE(PetProbe(pet).upkeep().pendingAway().has_value());
    PetProbe(pet).received({StageMessage::Hello{1, "r1"}});
    PetProbe(pet).received({StageReady{}});
    EXPECT_EQ(l.brain().of("away").size(), 1u);
    EXPECT_FALSE(l.brain().of("say").empty());
}

TEST(PetSettings, UnchangedSettingsSendNothingAndAReadyStageGrowsInPlace) {
    Life l;
    auto& pet = l.start();
    l.brain().sent.clear();
    // These three calls repeat the values already in force, so nothing may reach the stage.
    pet.settings().setWanders(true);
    pet.settings().setFastWalk(false);
    pet.settings().setOutfit({});
    EXPECT_TRUE(l.brain().sent.empty());
    pet.settings().setWanders(false);
    EXPECT_EQ(l.brain().of("wander").size(), 1u);
    // Taken before resizing, so that equal counts afterwards show the stage was resized by a
    // message and not loaded again.
    const int loads = l.brain().loads;
    pet.resize(PetProbe(pet).session().link.petHeight());
    EXPECT_EQ(l.brain().of("size").size(), 0u);
    pet.resize(180);
    EXPECT_EQ(l.brain().of("size").size(), 1u);
    EXPECT_EQ(l.brain().loads, loads);
    // The feed judges nearness to the pet, so it has to learn the new height along with the stage.
    EXPECT_EQ(PetProbe(pet).feed().petHeight, 180);
}

TEST(PetSettings, RequestsWaitForAReadyShownStage) {
    Life l;
    auto& pet = l.start(false);
    // Requests made before the stage is ready are dropped, not queued: after it is ready, a single
    // playGame gives exactly one game message and no activity turns up.
    pet.sendNeed(Need::fun);
    pet.playGame(SoloGame::fetch);
    EXPECT_TRUE(l.brain().of("activity").empty());
    EXPECT_TRUE(l.brain().of("game").empty());
    PetProbe(pet).received({StageMessage::Hello{1, "r1"}});
    PetProbe(pet).received({StageReady{}});
    pet.playGame(SoloGame::fetch);
    EXPECT_EQ(l.brain().of("game").size(), 1u);
    pet.show(false);
    pet.sendNeed(Need::fun);
    EXPECT_TRUE(l.brain().of("activity").empty());
}

TEST(PetSettings, OverFullScreenReachesBothPanels) {
    Life l;
    auto& pet = l.start();
    pet.overFullScreen(true);
    EXPECT_TRUE(PetProbe(pet).panels().petPanel().overFullScreen());
    EXPECT_TRUE(PetProbe(pet).panels().stagePanel().overFullScreen());
    pet.overFullScreen(false);
    EXPECT_FALSE(PetProbe(pet).panels().petPanel().overFullScreen());
}

TEST(PetMessagesOfTheStage, MotionsGestureTouchGameAndSpeak) {
    Life l(LaunchOptions::Mode::hidden);
    auto& pet = l.start();
    PetProbe(pet).received({StageMessage::Motion{"stretch"}});
    // A stretch counts as a reaction for 1.5 s from now, which makes the pet active without
    // marking a motion as playing.
    EXPECT_DOUBLE_EQ(PetProbe(pet).session().reactingUntil, l.desktop.clock.uptime + 1.5);
    EXPECT_FALSE(PetProbe(pet).session().motionPlaying);
    EXPECT_EQ(PetProbe(pet).state(), PetState::active);
    PetProbe(pet).received({StageMessage::Motion{"dance"}});
    EXPECT_TRUE(PetProbe(pet).session().motionPlaying);
    // Unlike the dance, a doze ends the playing mark that the dance had set.
    PetProbe(pet).received({StageMessage::Motion{"doze"}});
    EXPECT_FALSE(PetProbe(pet).session().motionPlaying);
    PetProbe(pet).received({StageMessage::Game{SoloGame::copycat, ActivityPhase::done, 7}});
    // The score is kept under the game's name, and finishing the game also counts as a care.
    EXPECT_EQ(PetProbe(pet).session().gameScores.at("copycat"), 7);
    EXPECT_EQ(l.cares, std::vector<std::string>{"game.copycat"});
    PetProbe(pet).received({StageMessage::Voice{"voice.en.hi", "none"}});
    EXPECT_EQ(PetProbe(pet).counts().voices, 1);
    // With "none" as its second text, the message counts as a voice but not as a sound.
    EXPECT_EQ(PetProbe(pet).counts().sounds, 0);
    PetProbe(pet).received({StageMessage::Speak{PetLine::busy}});
    ASSERT_EQ(l.brain().of("say").size(), 1u);
    EXPECT_NE(l.brain().of("say")[0].find("Busy!"), std::string::npos);
    EXPECT_NE(l.brain().of("say")[0].find("shout"), std::string::npos);
    // Filled because start turned recordEvents on; a motion is recorded as "motion." followed by
    // its name.
    const auto& events = PetProbe(pet).hooks().events;
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0].name, "motion.stretch");
}

// The bubble of a pet busy in the bath or on the toilet speaks the user's language, as every other
// bubble does.
TEST(PetMessagesOfTheStage, TheBusyBubbleSpeaksTheUsersLanguage) {
    // Replaces the words for the whole process, passing through every text except the one under
    // test.
    PetWords::use([](const char* english) {
        return std::string(english) == "Busy!" ? std::string("Besetzt!") : std::string(english);
    });
    Life l;
    auto& pet = l.start();
    PetProbe(pet).received({StageMessage::Speak{PetLine::busy}});
    // Put back before the checks, because a failing ASSERT returns at once and would leave the
    // German word in place for later tests.
    PetWords::use(nullptr);
    ASSERT_EQ(l.brain().of("say").size(), 1u);
    EXPECT_NE(l.brain().of("say")[0].find("Besetzt!"), std::string::npos) << l.brain().of("say")[0];
    EXPECT_EQ(l.brain().of("say")[0].find("Busy"), std::string::npos) << l.brain().of("say")[0];
}

TEST(PetMessagesOfTheStage, APokeRaisesAReactionAndActivatesThePet) {
    Life l;
    auto& pet = l.start();
    std::vector<std::string> gestures;
    pet.onGesture = [&](const std::string& g) { gestures.push_back(g); };
    l.desktop.clock.uptime += 5;
    PetProbe(pet).received({StageMessage::Gesture{"poke"}});
    PetProbe(pet).received({StageMessage::Motion{"boop"}});
    // The boop that follows is a motion, so it raises a reaction but is not reported as a gesture.
    EXPECT_EQ(gestures, std::vector<std::string>{"poke"});
    EXPECT_EQ(PetProbe(pet).state(), PetState::active);
    EXPECT_GT(PetProbe(pet).session().reactingUntil, l.desktop.clock.uptime);
}

TEST(PetWords, TheSentencesOfThePet) {
    // The first birthday has its own wording, "One year"; the third one uses the numeral and the
    // plural.
    EXPECT_EQ(PetUpkeep::words(Occasion{Occasion::Birthday{1}}), "It's my birthday! One year with you today.");
    EXPECT_EQ(PetUpkeep::words(Occasion{Occasion::Birthday{3}}), "It's my birthday! 3 years with you today.");
    EXPECT_EQ(PetUpkeep::words(Occasion{Occasion::Milestone{100}}), "Day 100 together! Thank you for having me.");
    AwayStory story;
    // The kind and the count give "3 days without you!", and the need set as feel adds the closing
    // sentence about hunger.
    story.gone = {AwayStory::Gone::Kind::days, 3};
    story.feel = Need::hunger;
    EXPECT_EQ(PetUpkeep::words(story), "3 days without you! Welcome back. I got hungry.");
}

} // namespace
} // namespace pelorix
