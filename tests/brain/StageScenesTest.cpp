// Two pets on one stage: the partner pet arriving and leaving, the shipped scenes played to their
// timelines, the ball, the parcel, touches on the partner, and what hostile or out-of-order messages do.
#include "activities/StageChores.h"
#include "brain/Stage.h"
#include "brain/StageFolder.h"
#include "core/StageView.h"
#include "games/StageGames.h"
#include "life/StageLife.h"
#include "scenes/Cast.h"
#include "scenes/StageScenes.h"
#include "scenes/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace pelorix::Brain {
namespace {

using M = Bridge::ShellMessage;
using S = Bridge::StageMessage;
using SceneFiles = std::map<std::string, std::string, std::less<>>;

// The shipped stage folder's data files and its manifest (the models are not needed here).
const SceneFiles& shippedStageFiles() {
    // Read from disk on the first call and kept for the whole run, so later calls cost nothing and
    // return the same map.
    static const SceneFiles files = [] {
        SceneFiles read;
        const std::filesystem::path root = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage";
        // Keys are paths relative to the stage folder with forward slashes, such as
        // "assets/manifest.json", on any platform. An unreadable file is kept as an empty string.
        const auto keep = [&](const std::filesystem::path& file) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            read[std::filesystem::relative(file, root).generic_string()] = bytes.str();
        };
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "data"))
            if (entry.is_regular_file()) keep(entry.path());
        keep(root / "assets" / "manifest.json");
        return read;
    }();
    return files;
}

// The visible frame runs from 25 to 25 + 815 = 840, which is why the pets below are placed with
// their feet at y 840.
WorldDisplay scenesScreen(DisplayClock clock = DisplayClock::none) {
    WorldDisplay d;
    d.clock = clock;
    d.id = 1;
    d.frame = WorldRect{0, 0, 1440, 900};
    d.visible = WorldRect{0, 25, 1440, 815};
    d.scale = 2;
    return d;
}

// An idle pet standing at x, not wandering, with a frame drawn.
struct ScenePair {
    // Stays null when the shipped files give no setup, so a test that wants a clear failure
    // asserts it before sending anything.
    std::unique_ptr<Stage> stage;
    double t = 0;
    FrameDescription last;

    explicit ScenePair(bool reduced = false, double x = 400, DisplayClock clock = DisplayClock::none) {
        // Read once: every pair starts from a copy of the same setup.
        static const auto read = [] {
            auto setup = StageFolder::setup(StageFolder::inMemory(shippedStageFiles()), "fox", false, seeded(3));
            if (setup) setup->wall = [] { return 1.8e9; };
            return setup;
        }();
        if (!read) return;
        auto setup = *read;
        setup.reducedMotion = reduced;
        // Each pair gets a freshly seeded generator, so its draws do not depend on the pairs made
        // before it.
        setup.random = seeded(3);
        stage = Stage::make(std::move(setup));
        stage->receive(M::Init{"show", false, 140, "fox", x, 840, -1}, 0);
        stage->receive(M::World{{scenesScreen(clock)}}, 0);
        stage->receive(M::Wander{false}, 0);
        stage->receive(M::State{"idle", false, false}, 0);
        frames(0.1);
    }
    // Drops the stage's direct answer; a test that needs the answer calls receive itself.
    void send(M message) { stage->receive(message, t); }
    // Advances in steps of 0.02 s until the end is reached, so 0.05 takes three steps and really
    // lasts 0.06. The 1e-9 keeps rounding in the sum from adding a step. Only the last frame is
    // kept, so whatever shows for a single frame has to be looked for with frames(0.02).
    void frames(double seconds) {
        for (const double end = t + seconds; t < end - 1e-9;) {
            t += 0.02;
            last = stage->frame(t, 1000.0 / 60);
        }
    }
    // Needs a record to exist, which a partner, a carry or a duo makes; before that, look at
    // scenes().together instead. The record outlives the partner, so it can still be read after
    // the partner has left.
    const StageScenes::FriendRun& run() const { return *stage->scenes().together; }
};

// The pointer leads into the record's own list, so drawing the next frame into it leaves the
// pointer dangling. Tests that compare across frames copy the prop first.
const FrameDescription::Prop* sceneProp(const FrameDescription& record, std::string_view id) {
    for (const auto& p : record.props)
        if (p.id == id) return &p;
    return nullptr;
}

// ---- The partner ----

TEST(StageScenes, TheShippedFolderGivesTheScenesAndTheCharactersAPartnerMayBe) {
    auto setup = StageFolder::setup(StageFolder::inMemory(shippedStageFiles()), "fox", false, seeded(1));
    ASSERT_TRUE(setup) << setup.problem().text;
    ASSERT_TRUE(setup->togetherSetup.scenes);
    // The test that plays each shipped scene lists its four names by hand, so a new scene has to
    // be added there as well as to this count.
    EXPECT_EQ(setup->togetherSetup.scenes->scenes.size(), 4u);
    EXPECT_TRUE(setup->togetherSetup.listed.count("fox"));
    EXPECT_TRUE(setup->togetherSetup.listed.count("sheep"));
}

TEST(StageScenes, APartnerIsDrawnAsItsCharacterOnlyWhenTheFolderListsItAndItsClipsAreKnown) {
    struct Case {
        std::string character;
        bool known;
        bool taught;
        bool placeholder;
    };
    // The fox is the stage's own character and needs no teaching, while the sheep has to be taught
    // its clips. The last three ids are both known and taught, so the folder's list alone turns
    // them down.
    for (const Case& c : {Case{"fox", true, false, false}, Case{"fox", false, false, true},
                          Case{"sheep", true, false, true}, Case{"sheep", true, true, false},
                          Case{"../../etc/passwd", true, true, true}, Case{"fox/../../x", true, true, true},
                          Case{"", true, true, true}}) {
        ScenePair pair;
        ASSERT_TRUE(pair.stage);
        if (c.taught) pair.stage->know(c.character, {{"idle", {2}}, {"walk", {1}}});
        pair.send(M::Partner{true, c.character, c.known});
        pair.frames(0.1);
        const auto& run = pair.run();
        ASSERT_TRUE(run.friendPet) << c.character;
        EXPECT_EQ(run.friendPet->standIn.has_value(), c.placeholder) << c.character;
        EXPECT_EQ(run.seen.standIns, c.placeholder ? 1 : 0);
        // A placeholder is drawn as its figure, never as a model named by the id.
        EXPECT_EQ(pair.last.partner.has_value(), !c.placeholder) << c.character;
        EXPECT_EQ(sceneProp(pair.last, "standin") != nullptr, c.placeholder);
        const auto* friendProp = sceneProp(pair.last, "friend");
        EXPECT_EQ(friendProp != nullptr, !c.placeholder);
        if (friendProp) {
            EXPECT_EQ(friendProp->model, c.character);
        }
        // The frame must still encode when the id that was sent is empty or looks like a path.
        EXPECT_TRUE(FrameCoding::encode(pair.last)) << c.character;
    }
}

TEST(StageScenes, APartnerWidensTheWindowOnTheSideWithMoreRoomAndLeavingNarrowsItAgain) {
    for (const double x : {400.0, 720.0, 1000.0}) {
        ScenePair pair(false, x);
        const auto single = pair.stage->view().size();
        pair.send(M::Partner{true, "fox", true});
        // The display is 1440 wide, so its middle is 720: at 400 there is more room on the right,
        // at 1000 on the left, and the tie at 720 goes left.
        const double side = x < 720 ? 1 : -1;
        EXPECT_EQ(pair.run().side, side) << x;
        const auto pairSize = Placement::pairSize(140, side, 0.75);
        EXPECT_EQ(pair.stage->view().size().w, pairSize.w);
        EXPECT_EQ(pair.stage->view().size().ax, pairSize.ax);
        pair.frames(0.1);
        // The partner stands a gap from the pet, facing it.
        ASSERT_TRUE(pair.last.partner);
        // The gap is 0.75 of the pet height, 105 points at 140.
        EXPECT_NEAR(pair.last.partner->place.feetX - pair.last.place.feetX, side * 0.75 * 140, 1e-9);
        EXPECT_EQ(pair.last.partner->place.facing, -side);
        pair.send(M::Partner{false, "", false});
        // The width is back as soon as the message is handled, with no frame drawn in between.
        EXPECT_EQ(pair.stage->view().size().w, single.w);
        EXPECT_FALSE(pair.run().friendPet);
    }
}

// ---- Scenes ----

TEST(StageScenes, EachShippedSceneRunsItsTimelineAndGivesThePetBack) {
    for (const std::string name : {"greet", "spar", "tag", "picnic"}) {
        // Several seeds are tried because the seed goes into making the timeline; one alone could
        // hide a mismatch between the plan and what is played.
        for (const std::uint32_t seed : {0u, 1u, 77u}) {
            ScenePair pair;
            pair.send(M::Partner{true, "fox", true});
            pair.frames(0.2);
            const double home = pair.last.place.feetX;
            const auto& file = *pair.stage->setup().togetherSetup.scenes;
            // Built apart from the stage, from the same file, name and seed, so it serves as the
            // expected course of the scene sent below.
            const auto timeline = Scenes::timeline(file, name, seed, std::nullopt);
            ASSERT_TRUE(timeline);
            pair.send(M::Scene{name, seed, "lead", 0});
            ASSERT_TRUE(pair.stage->view().occupancy().scene()) << name;
            const double start = pair.t;
            std::vector<std::string> clips;
            double widest = 0;
            // The 60 s limit keeps a scene that never ends from hanging the test; the length check
            // below then fails.
            while (pair.stage->view().occupancy().scene() && pair.t - start < 60) {
                pair.frames(0.02);
                using Kind = FrameDescription::ClipRequest::Kind;
                const auto& clip = pair.last.clip;
                // Gaits are asked for by the pet's movement, not by play steps, so they are left
                // out before comparing with the plan.
                const bool gait = clip && (clip->name == "walk" || clip->name == "run" || clip->name == "home");
                if (clip && clip->kind == Kind::slot && !gait) clips.push_back(clip->name);
                widest = std::max(widest, std::abs(pair.last.place.feetX - home));
                // The scene's props stand between the two pets.
                if (pair.stage->view().occupancy().scene()) {
                    // Reached only while the scene still holds the pet, since the frame just drawn
                    // may have ended it and taken the props away.
                    for (const auto& prop : timeline->props) EXPECT_TRUE(sceneProp(pair.last, prop)) << name << prop;
                }
            }
            // The scene ends on the first frame at or past its length.
            EXPECT_GE(pair.t - start, timeline->seconds - 1e-9) << name << " " << seed;
            // Frames come every 0.02 s, so the end may be late by at most one step.
            EXPECT_LT(pair.t - start, timeline->seconds + 0.02 + 1e-9) << name << " " << seed;
            EXPECT_FALSE(pair.stage->view().body().holding) << name;

            // The own plan's clips played in order, every one the fox has.
            std::vector<std::string> planned;
            // Takes the lead's entries because the scene was sent with the role "lead"; steps
            // other than play, such as moves, ask for no planned clip.
            for (const auto& entry : timeline->lead)
                if (entry.step.action() && *entry.step.action() == "play") planned.push_back(*entry.step.string("slot"));
            EXPECT_EQ(clips, planned) << name << " " << seed;
            // Only "tag" moves away from the partner; the pet slides home in 0.6 s afterwards.
            EXPECT_EQ(widest > 1, name == "tag") << name;
            // A little longer than the slide, so the pet must be exactly home and not merely close
            // to it.
            pair.frames(0.7);
            EXPECT_NEAR(pair.last.place.feetX, home, 1e-9) << name;
            EXPECT_FALSE(pair.stage->view().facts().partnerBusy) << name;
        }
    }
}

TEST(StageScenes, ALateStartShortensTheSceneAndAFollowPlaysTheOtherPlan) {
    ScenePair pair;
    pair.send(M::Partner{true, "fox", true});
    pair.frames(0.1);
    const auto& file = *pair.stage->setup().togetherSetup.scenes;
    const auto timeline = Scenes::timeline(file, "spar", 5, std::nullopt);
    pair.send(M::Scene{"spar", 5, "follower", 1500});
    ASSERT_TRUE(pair.run().play);
    // Lateness is given in milliseconds: 1500 takes 1.5 s off the scene.
    EXPECT_NEAR(pair.run().play->seconds, timeline->seconds - 1.5, 1e-9);
    // The follower's plan is cast for a partner on the right (side 1, as the pet stands at 400)
    // and the default gap, then cut at the same 1.5 s.
    EXPECT_EQ(pair.run().play->own, Scenes::from(Scenes::cast(*timeline, Scenes::Role::follow, 1, 0.75).own, 1.5));
    // Longer than the whole scene: it ends at the next frame.
    pair.send(M::Scene{"spar", 5, "lead", 1e12});
    // The remaining time stops at zero and does not go negative. The new scene has also replaced
    // the one still playing.
    EXPECT_EQ(pair.run().play->seconds, 0);
    pair.frames(0.02);
    EXPECT_FALSE(pair.run().play);
    EXPECT_TRUE(pair.stage->view().occupancy().free());
}

TEST(StageScenes, AnActivityAskedDuringASceneWaitsAndNeverTakesThePet) {
    ScenePair pair;
    pair.send(M::Partner{true, "fox", true});
    pair.frames(0.1);
    pair.send(M::Scene{"greet", 7, "lead", 0});
    pair.frames(0.5);
    ASSERT_TRUE(pair.stage->view().occupancy().scene());
    // Calls receive directly because the answer is what is being tested.
    const auto answer = pair.stage->receive(M::Activity{"fridge"}, pair.t);
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->as<StageActivity>());
    // The shell is told "started" as soon as the request is queued, although no chore run exists
    // yet; the loop below depends on that difference.
    EXPECT_EQ(answer->as<StageActivity>()->phase, ActivityPhase::started) << "queued";
    // While the scene plays the request waits; the scene ends on its own time, not the chore's.
    const double asked = pair.t;
    while (pair.stage->view().occupancy().scene() && pair.t - asked < 30) {
        ASSERT_FALSE(pair.stage->chores().chores.run) << "at " << pair.t;
        ASSERT_FALSE(pair.stage->view().occupancy().chore());
        pair.frames(0.02);
    }
    EXPECT_FALSE(pair.stage->view().occupancy().scene());
    // Measured from the request, so a scene kept alive by the waiting chore would go past this
    // bound.
    EXPECT_LT(pair.t - asked, 10);
}

TEST(StageScenes, APetLiftedInASceneIsStillInItWhenPutDown) {
    ScenePair pair;
    pair.send(M::Partner{true, "fox", true});
    pair.frames(0.1);
    pair.send(M::Scene{"greet", 7, "lead", 0});
    pair.frames(0.5);
    ASSERT_TRUE(pair.stage->view().occupancy().scene());
    // Being carried is laid over the scene and does not replace it: both hold at once, and taking
    // the one away leaves the other.
    pair.stage->occupy(Occupant::carried);
    EXPECT_TRUE(pair.stage->view().occupancy().carried());
    EXPECT_TRUE(pair.stage->view().occupancy().scene());
    pair.stage->occupy(Occupant::carried, false);
    EXPECT_TRUE(pair.stage->view().occupancy().scene());
    EXPECT_FALSE(pair.stage->view().occupancy().carried());
    EXPECT_TRUE(pair.run().play);
}

TEST(StageScenes, ThePartnerLeavingMidSceneEndsItAndFreesThePet) {
    ScenePair pair;
    pair.send(M::Partner{true, "fox", true});
    pair.frames(0.1);
    const double home = pair.last.place.feetX;
    // Puts a ball in play before the scene, so that the partner's leaving has to clear both.
    pair.send(M::Duo{"throw", 1000, "mid", "none"});
    pair.send(M::Scene{"tag", 2, "lead", 0});
    pair.frames(1.0);
    ASSERT_TRUE(pair.stage->view().occupancy().scene());
    pair.send(M::Partner{false, "fox", true});
    // All of this holds before another frame is drawn, so no frame can show a scene or a ball
    // without its partner.
    EXPECT_FALSE(pair.run().play);
    EXPECT_FALSE(pair.run().friendPet);
    EXPECT_TRUE(pair.stage->view().occupancy().free());
    EXPECT_FALSE(pair.stage->view().body().holding);
    EXPECT_EQ(pair.run().duo.mode, Duo::Mode::off);
    pair.frames(0.8);
    EXPECT_FALSE(pair.last.partner);
    EXPECT_FALSE(sceneProp(pair.last, "ball"));
    // The 0.8 s just drawn give the sideways shift that "tag" built up time to run back to zero.
    EXPECT_EQ(pair.run().shift, 0);
    EXPECT_LT(pair.last.place.feetX, home);
    // Everyday life has the pet again: a stop or another scene without a partner does nothing.
    pair.send(M::SceneStop{});
    pair.send(M::Scene{"greet", 1, "lead", 0});
    EXPECT_TRUE(pair.stage->view().occupancy().free());
    // Neither the partner's leaving nor a stop with no scene playing counts as a stopped scene.
    EXPECT_EQ(pair.run().seen.stopped, 0);
}

// A scene takes the pet from whatever it was doing: a game or a chore ends and says so, a ladder is put
// away, and the scene plays from its start.
TEST(StageScenes, ASceneEndsTheRunningGameChoreOrLadder) {
    // start asks for the activity and running looks for its record on the stage, so one loop can
    // check different kinds of activity.
    struct Case {
        std::string what;
        std::function<void(ScenePair&)> start;
        std::function<bool(const Stage&)> running;
    };
    const std::vector<Case> cases{
        {"game", [](ScenePair& p) { p.send(M::Game{"fetch"}); },
         [](const Stage& s) { return s.games().game.has_value(); }},
        {"chore", [](ScenePair& p) { p.send(M::Activity{"toilet"}); },
         [](const Stage& s) { return s.chores().chores.run.has_value(); }},
    };
    for (const auto& c : cases) {
        ScenePair pair(false, 400, DisplayClock::right);
        pair.send(M::Partner{true, "fox", true});
        pair.frames(0.2);
        c.start(pair);
        // A game asked while the pet is busy waits a moment.
        for (int i = 0; i < 100 && !c.running(*pair.stage); ++i)
            pair.frames(0.02);
        ASSERT_TRUE(c.running(*pair.stage)) << c.what;
        // Throws away what was told at the start, so the phase found below was caused by the
        // scene.
        pair.stage->takeMessages();
        pair.send(M::Scene{"greet", 3, "lead", 0});
        EXPECT_FALSE(c.running(*pair.stage)) << c.what;
        EXPECT_TRUE(pair.stage->view().occupancy().scene()) << c.what;
        ASSERT_TRUE(pair.run().play) << c.what;
        // Holds the last phase told by either kind of report; it stays empty, and the check fails,
        // when the activity ends in silence.
        std::optional<ActivityPhase> told;
        for (const auto& m : pair.stage->takeMessages()) {
            if (const auto* a = m.as<S::Activity>()) told = a->phase;
            if (const auto* g = m.as<S::Game>()) told = g->phase;
        }
        EXPECT_EQ(told, ActivityPhase::declined) << c.what;
        // The scene runs to its end with nothing of the old activity coming back.
        pair.frames(pair.run().play->seconds + 0.1);
        // Drawn past the scene's end, because an activity that was merely put off would come back
        // once the pet is free.
        EXPECT_FALSE(c.running(*pair.stage)) << c.what;
        EXPECT_FALSE(pair.run().play) << c.what;
    }
    // A ladder never starts beside a partner pet, so no scene finds one to put away.
    ScenePair pair(false, 400, DisplayClock::right);
    // The clock is on the right as a ladder needs, so the partner is the reason that none starts.
    // The two seconds also cover a start that is only delayed.
    pair.send(M::Partner{true, "fox", true});
    pair.frames(0.2);
    pair.send(M::Ladder{});
    pair.frames(2);
    EXPECT_FALSE(pair.stage->chores().ladder.run);
    EXPECT_FALSE(pair.stage->view().occupancy().ladder());
}

TEST(StageScenes, APartnerArrivingPutsTheLadderAway) {
    ScenePair pair(false, 400, DisplayClock::right);
    pair.send(M::Ladder{});
    pair.frames(0.1);
    ASSERT_TRUE(pair.stage->chores().ladder.run);
    // The ladder is gone and the window has its pair size right after the message, without waiting
    // for a frame.
    pair.send(M::Partner{true, "fox", true});
    EXPECT_FALSE(pair.stage->chores().ladder.run);
    EXPECT_EQ(pair.stage->view().size(), Placement::pairSize(140, 1, pair.stage->scenes().gap()));
}

// A partner's touch reaches the pet from the side the partner stands on.
TEST(StageScenes, AFeltTouchComesFromThePartnersSide) {
    struct Case {
        double x;
        bool partner;
        double from;
    };
    // Without a partner the side is 1 even at 1000, where a partner would stand on the left, so
    // the second and third cases tell the partner's side from the default.
    for (const Case& c : {Case{400, true, 1}, Case{1000, true, -1}, Case{1000, false, 1}}) {
        ScenePair pair(false, c.x);
        if (c.partner) pair.send(M::Partner{true, "fox", true});
        pair.frames(0.2);
        pair.send(M::Felt{"pet", "head", 1});
        EXPECT_TRUE(pair.stage->life().running) << c.x;
        EXPECT_EQ(pair.stage->life().side, c.from) << c.x << " " << c.partner;
    }
}

TEST(StageScenes, OutOfOrderAndHostileMessagesChangeNothingTheyShouldNot) {
    ScenePair pair;
    // Before a partner: no scene, no stop, no record but the one a carry or a duo makes.
    pair.send(M::Scene{"greet", 1, "lead", 0});
    pair.send(M::SceneStop{});
    // Messages that do nothing must not create the record either, which is why run() cannot be
    // used yet.
    EXPECT_FALSE(pair.stage->scenes().together);
    EXPECT_TRUE(pair.stage->view().occupancy().free());

    pair.send(M::Partner{true, "fox", true});
    // A name the folder does not have starts nothing and is not counted below.
    pair.send(M::Scene{"dance", 1, "lead", 0});
    EXPECT_FALSE(pair.run().play);
    // A lateness that is not a number does not keep the scene from playing.
    pair.send(M::Scene{"greet", 1, "lead", std::nan("")});
    ASSERT_TRUE(pair.run().play);
    // Twice: the first one ends, the second one plays from its start.
    pair.frames(0.5);
    pair.send(M::Scene{"spar", 1, "lead", -300});
    EXPECT_EQ(pair.run().play->name, "spar");
    // A negative lateness counts as none: the scene starts at 0, not before it.
    EXPECT_EQ(pair.run().play->t, 0);
    // Counts "greet" and "spar"; the scene sent without a partner and the unknown "dance" are left
    // out.
    EXPECT_EQ(pair.run().seen.scenes, 2);
    pair.send(M::SceneStop{});
    pair.send(M::SceneStop{});
    // The second stop finds no scene, and replacing "greet" by "spar" was no stop, so one is
    // counted.
    EXPECT_EQ(pair.run().seen.stopped, 1);
    EXPECT_TRUE(pair.stage->view().occupancy().free());

    // A second partner never replaces the first; an unknown parcel is none.
    pair.send(M::Partner{true, "../sheep", true});
    EXPECT_EQ(pair.run().friendPet->character, "fox");
    pair.send(M::Carry{"bomb"});
    EXPECT_EQ(pair.run().carrying, "none");
    pair.send(M::Duo{"throw", std::nan(""), "sky", "???"});
    pair.send(M::Duo{"juggle", 1e300, "", ""});
    pair.send(M::Placed{-1e300, 1e300, 1e300, 1e-300, 1});
    pair.send(M::Cursor{std::nan(""), 1e300, 1, pair.t});
    pair.send(M::Button{true, std::nan(""), -1e300});
    // Each call draws three steps, 0.06 s, so the odd values above are carried through 2.4 s of
    // frames. A number that is not finite and reached the record would show up when encoding.
    for (int i = 0; i < 40; ++i) {
        pair.frames(0.05);
        EXPECT_TRUE(FrameCoding::encode(pair.last));
    }
}

// ---- The ball, the parcel ----

TEST(StageScenes, TheBallFliesBetweenThePetsAndARoundWonMakesThemCheer) {
    ScenePair pair;
    pair.send(M::Partner{true, "fox", true});
    pair.frames(0.1);
    pair.send(M::Duo{"hold", 0, "", ""});
    pair.frames(0.02);
    ASSERT_TRUE(sceneProp(pair.last, "ball"));
    // A copy, because the next frame replaces the record and this position is compared with the
    // flying ball's.
    const auto held = *sceneProp(pair.last, "ball");
    EXPECT_EQ(held.model, "yarn");
    // The partner is on the right, so the ball is held 0.35 × 140 = 49 points to the right of the
    // feet and 63 above them.
    EXPECT_NEAR(held.x, pair.last.place.feetX + 0.35 * 140, 1e-9);
    EXPECT_NEAR(held.y, pair.last.place.feetY - 0.45 * 140, 1e-9);
    pair.send(M::Duo{"throw", 1000, "high", "none"});
    EXPECT_TRUE(pair.stage->view().facts().partnerBusy);
    pair.frames(0.5);
    ASSERT_TRUE(sceneProp(pair.last, "ball"));
    const auto flying = *sceneProp(pair.last, "ball");
    // Half a second into a high throw the ball must be more than 70 points above where it was
    // held; y grows downward.
    EXPECT_LT(flying.y, held.y - 0.5 * 140);
    EXPECT_LT(flying.numbers->at("spin"), 0);
    pair.send(M::Duo{"round", 0, "", "win"});
    pair.frames(0.02);
    ASSERT_TRUE(pair.last.clip);
    // The result is told from the pet's point of view: on "win" it celebrates and the partner
    // tumbles.
    EXPECT_EQ(pair.last.clip->name, "celebrate");
    ASSERT_TRUE(pair.last.partner && pair.last.partner->clip);
    EXPECT_EQ(pair.last.partner->clip->name, "tumble");
    pair.send(M::Duo{"end", 0, "", "win"});
    pair.frames(0.02);
    EXPECT_FALSE(sceneProp(pair.last, "ball"));
}

// The ball is held in front of the pet toward the partner, so the pet turns to face the partner when
// the ball comes into play, and the drawn facing follows.
TEST(StageScenes, APetTurnsToThePartnerWhenTheBallComesIntoPlay) {
    for (const double x : {400.0, 1000.0}) {
        ScenePair pair(false, x);
        pair.send(M::Partner{true, "fox", true});
        pair.frames(0.2);
        const int side = x < 720 ? 1 : -1;
        // The pet starts facing left at both places, so at 400 it has to turn round, while at 1000
        // it already faces the partner and must stay so.
        ASSERT_EQ(pair.stage->view().walker()->facing(), -1) << x;
        // An event that shows no ball turns nobody.
        pair.send(M::Duo{"round", 0, "", "none"});
        EXPECT_EQ(pair.stage->view().walker()->facing(), -1) << x;
        pair.send(M::Duo{"hold", 0, "mid", "none"});
        EXPECT_EQ(pair.stage->view().walker()->facing(), side) << x;
        pair.frames(0.1);
        EXPECT_EQ(pair.last.place.facing, side) << x;
        const auto* ball = sceneProp(pair.last, "ball");
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->x > pair.last.place.feetX, side > 0) << x;
    }
}

TEST(StageScenes, AGiftIsHeldInFrontOfThePetAndPutDownWithSparkles) {
    ScenePair pair;
    // At a height of 200 the offsets checked below are 0.34 × 200 = 68 and 0.096 × 200 = 19.2. Two
    // seconds pass first, so that they are measured at the full new size.
    pair.send(M::Size{200});
    pair.frames(2);
    pair.send(M::Carry{"gift"});
    pair.frames(0.06);
    ASSERT_TRUE(sceneProp(pair.last, "parcel"));
    const auto parcel = *sceneProp(pair.last, "parcel");
    EXPECT_EQ(parcel.model, "gift");
    // The pet faces left: a third of a pet height to the left, a tenth up.
    EXPECT_EQ(pair.last.place.facing, -1);
    EXPECT_NEAR(parcel.x, pair.last.place.feetX - 68, 1e-9);
    EXPECT_NEAR(parcel.y, pair.last.place.feetY - 19.2, 1e-9);
    pair.send(M::Carry{"none"});
    pair.frames(0.02);
    EXPECT_FALSE(sceneProp(pair.last, "parcel"));
    ASSERT_EQ(pair.last.effects.size(), 1u);
    EXPECT_EQ(pair.last.effects[0].kind, "sparkles");
    EXPECT_EQ(pair.last.effects[0].numbers.at("count"), 5);
    // The burst comes where the parcel was last drawn, not at the feet.
    EXPECT_NEAR(pair.last.effects[0].x, parcel.x, 1e-9);
    // Hidden, the parcel is put away without a burst.
    pair.send(M::Carry{"letter"});
    pair.frames(0.02);
    pair.send(M::State{"hidden", false, false});
    pair.frames(0.02);
    pair.send(M::Carry{"none"});
    pair.frames(0.02);
    EXPECT_TRUE(pair.last.effects.empty());
}

// ---- Touches ----

Zones::FlatZone partnerZone(std::string id, double x, double y, double r) {
    // Both ends of the zone lie on the same point, which makes it a circle of radius r.
    Zones::FlatZone z;
    z.id = std::move(id);
    z.ax = z.bx = x;
    z.ay = z.by = y;
    z.r = r;
    return z;
}

// Both pets drawn: every point of the window is on one of them.
Stage::Sight drawnPair() {
    Stage::Sight sight;
    sight.pick = [](double, double) { return true; };
    return sight;
}

// Empties the stage's whole message list, so other messages are lost and a second call gives only
// the touches told since.
std::vector<S::Touch> touchesTold(Stage& stage) {
    std::vector<S::Touch> out;
    for (const auto& m : stage.takeMessages())
        if (const auto* t = m.as<S::Touch>()) out.push_back(*t);
    return out;
}

TEST(StageScenes, APokeOnThePartnerIsToldWithItsZoneAndSquashesIt) {
    for (const bool placeholder : {false, true}) {
        ScenePair pair;
        pair.send(M::Partner{true, "fox", !placeholder});
        pair.frames(0.1);
        // At 400 the partner stands on the right, 0.75 × 140 = 105 points from the pet's feet.
        const double fx = pair.last.place.feetX + 105, fy = pair.last.place.feetY;
        pair.stage->seePartner({partnerZone("belly", fx, fy - 40, 25), partnerZone("gill", fx, fy - 100, 10)},
                               Stage::Point{fx, fy - 110});
        pair.stage->see(drawnPair());
        pair.stage->takeMessages();
        // Lives outside the poke, so cursor numbers keep rising from one poke to the next.
        std::int64_t seq = 0;
        // Presses and releases 0.1 s apart on one spot, then draws two seconds so that the touch
        // has been told and is over before the next.
        const auto poke = [&](double x, double y) {
            pair.send(M::Cursor{x, y, ++seq, pair.t});
            pair.send(M::Button{true, x, y});
            pair.frames(0.1);
            pair.send(M::Cursor{x, y, ++seq, pair.t});
            pair.send(M::Button{false, x, y});
            pair.frames(2);
        };
        poke(fx, fy - 40);
        auto told = touchesTold(*pair.stage);
        ASSERT_EQ(told.size(), 1u) << placeholder;
        EXPECT_EQ(told[0].gesture, "poke");
        EXPECT_EQ(told[0].zone, "belly");
        EXPECT_EQ(pair.run().seen.touches, 1);
        EXPECT_EQ(pair.run().seen.touched, 1);
        if (placeholder) {
            // The placeholder keeps the plain amount 0.6, while a drawn body scales it by its own
            // pose strength.
            EXPECT_EQ(pair.run().friendPet->standIn->squash, 0.6);
        } else {
            EXPECT_DOUBLE_EQ(pair.run().friendPet->body.squashAmount, Body::poseStrengths.squash * 0.6);
        }
        // A zone the catalogue does not name keeps the last one.
        poke(fx, fy - 100);
        told = touchesTold(*pair.stage);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].zone, "belly");
    }
}

TEST(StageScenes, ADragOnThePartnerSendsNothing) {
    ScenePair pair;
    pair.send(M::Partner{true, "fox", true});
    pair.frames(0.1);
    const double fx = pair.last.place.feetX + 105, fy = pair.last.place.feetY;
    pair.stage->seePartner({partnerZone("belly", fx, fy - 40, 25)}, std::nullopt);
    pair.stage->see(drawnPair());
    pair.stage->takeMessages();
    pair.send(M::Cursor{fx, fy - 40, 1, pair.t});
    pair.send(M::Button{true, fx, fy - 40});
    for (int i = 1; i <= 10; ++i) {
        // Time is moved by hand, without frames, so that each cursor message has its own time. Ten
        // moves of 8 points lift the pointer 80, from 40 to 120 above the feet, where the button
        // is released.
        pair.t += 0.02;
        pair.send(M::Cursor{fx, fy - 40 - 8 * i, static_cast<std::int64_t>(i + 1), pair.t});
    }
    pair.send(M::Button{false, fx, fy - 120});
    // The press began on the partner's belly, so it is the movement that keeps it from being told
    // as a poke.
    EXPECT_TRUE(touchesTold(*pair.stage).empty());
    EXPECT_EQ(pair.run().seen.touches, 0);
}

} // namespace
} // namespace pelorix::Brain
