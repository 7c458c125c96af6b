#include "rig/ClipPlayer.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Clip = GLTFModel::Clip;
using Channel = GLTFModel::Channel;
using Path = GLTFModel::Path;

// One node; each clip moves it along x from `from` to `to` over `length` seconds.
Clip clip(std::string name, float from, float to, double length = 1) {
    return Clip{std::move(name), length,
                {Channel{0, Path::translation, false, {0, float(length)}, {from, 0, 0, to, 0, 0}}}};
}

ClipMixer::Pose rest() {
    return {{{0, 0, 0}}, {{0, 0, 0, 1}}, {{1, 1, 1}}};
}

std::vector<Clip> clips() {
    return {clip("Idle", 10, 20, 2), clip("Wave", 30, 40), clip("Sit", 50, 60), clip("Nap", 70, 80, 2),
            clip("Cheer1", 100, 100), clip("Cheer2", 200, 200), clip("lie", 900, 900),
            clip("pelorix-nap", 901, 901), clip("Hop", 300, 310)};
}

ClipPlayer::SlotClips slots() {
    return {{"idle", {"Idle"}},      {"wave", {"Wave"}},        {"sit", {"Sit"}},   {"sleep", {"Nap"}},
            {"cheer", {"Cheer1", "Cheer2"}}, {"broken", {"Wave", "Missing"}}, {"lie", {"Hop"}},
            {"hop", {"Hop"}}};
}

std::unique_ptr<ClipPlayer> player(ClipPlayer::SlotClips s = slots()) {
    auto p = ClipPlayer::make(rest(), clips(), s, {"wave", "idle"});
    EXPECT_TRUE(p);
    return p;
}

double x(ClipPlayer& p, double dt) {
    return p.update(dt).translation[0].x;
}

TEST(ClipPlayer, WithoutAUsableIdleThereIsNoPlayer) {
    EXPECT_FALSE(ClipPlayer::make(rest(), clips(), {{"wave", {"Wave"}}}, {}));
    EXPECT_FALSE(ClipPlayer::make(rest(), clips(), {{"idle", {"Idle", "Missing"}}}, {}));
}

TEST(ClipPlayer, ASlotNamingAMissingClipIsUnknown) {
    auto p = player();
    EXPECT_FALSE(p->action("broken"));
    EXPECT_FALSE(p->perform("broken", 0));
    EXPECT_EQ(p->current(), p->idle());
    EXPECT_EQ(p->order(), (std::vector<std::string>{"wave", "idle", "broken", "cheer", "hop", "lie", "sit", "sleep"}));
}

// Mended: the still poses have actions of their own, so a model clip named "lie" or "pelorix-nap"
// never takes their place, and neither does the character's own "lie" slot.
TEST(ClipPlayer, LieAndNapAreStillPosesOfTheModelsOwnClips) {
    auto p = player();
    EXPECT_TRUE(p->perform("lie", 0));
    EXPECT_EQ(x(*p, 0.5), 10); // the idle clip's first pose, held
    EXPECT_EQ(p->current()->clip.name, "lie");
    EXPECT_EQ(p->napping()->clip.name, "pelorix-nap");
    p->sleep(true, 0);
    EXPECT_EQ(p->home(), p->napping());
    EXPECT_EQ(x(*p, 0.1), 72.5); // the sleep clip at 0.5 s
    EXPECT_EQ(p->playing(), "sleep");
    // Without a sleep slot the nap is the idle clip's first pose.
    auto s = slots();
    s.erase("sleep");
    auto q = player(s);
    q->sleep(true, 0);
    EXPECT_EQ(x(*q, 0.3), 10);
}

TEST(ClipPlayer, AOneShotReturnsHomeThroughTheQueueWithTheirFades) {
    auto p = player();
    std::vector<std::string> told;
    p->onMotion = [&](const std::string& name) { told.push_back(name); };
    p->turnBack = [](const ClipPlayer::ActionRef&) { return 0.4; };
    EXPECT_TRUE(p->perform("wave", 0));
    p->queue = {"sit", "hop"};
    x(*p, 1.0); // wave ends: sit follows with a 0.2 s fade
    EXPECT_EQ(p->playing(), "sit");
    EXPECT_TRUE(p->current()->fade);
    EXPECT_FLOAT_EQ(p->current()->fade->end - p->current()->fade->start, 0.2f);
    // "sit" repeats, so the queue waits; a one-shot from the queue ends and goes home.
    p->perform("hop", 0);
    x(*p, 1.0);
    EXPECT_EQ(p->current(), p->idle());
    EXPECT_FLOAT_EQ(p->current()->fade->end - p->current()->fade->start, 0.4f);
    EXPECT_EQ(told.back(), "idle");
}

TEST(ClipPlayer, HoldingKeepsTheLastFrameAndReleasingGoesHome) {
    auto p = player();
    p->hold(true);
    p->perform("wave", 0);
    EXPECT_EQ(x(*p, 1.5), 40);
    EXPECT_EQ(p->playing(), "wave");
    p->hold(false);
    EXPECT_EQ(p->current(), p->idle());
    EXPECT_FLOAT_EQ(p->current()->fade->end - p->current()->fade->start, 0.3f);
}

TEST(ClipPlayer, PerformStartsAtAShareAndRate) {
    auto p = player();
    p->perform("wave", 0, 0.5);
    EXPECT_EQ(x(*p, 0), 35);
    p->perform("sit", 0, 2, 3);
    EXPECT_EQ(p->current()->time, 1);
    EXPECT_EQ(p->current()->timeScale, 3);
    EXPECT_FALSE(p->current()->loopOnce); // sit repeats
}

TEST(ClipPlayer, VariantsNeverRepeatThePlayingOneUnlessAskedFor) {
    auto p = player();
    p->perform("cheer", 0);
    EXPECT_EQ(p->current()->clip.name, "Cheer1");
    p->perform("cheer", 0);
    EXPECT_EQ(p->current()->clip.name, "Cheer2");
    p->perform("cheer", 0);
    EXPECT_EQ(p->current()->clip.name, "Cheer1");
    p->perform("cheer", 0, 0, 1, 0);
    EXPECT_EQ(p->current()->clip.name, "Cheer1");
    p->pick = [](int) { return 99; }; // kept within the candidates
    p->perform("cheer", 0);
    EXPECT_EQ(p->current()->clip.name, "Cheer2");
}

TEST(ClipPlayer, LoopingKeepsOneLoopAndOnlyChangesItsSpeed) {
    auto p = player();
    EXPECT_FALSE(p->looping("nothing", 2));
    EXPECT_TRUE(p->looping("wave", 2));
    const auto loop = p->current();
    x(*p, 0.3);
    EXPECT_TRUE(p->looping("wave", 3));
    EXPECT_EQ(p->current(), loop);
    EXPECT_EQ(loop->timeScale, 3);
    EXPECT_FALSE(loop->loopOnce);
    p->play("sit", 0);
    EXPECT_EQ(loop->timeScale, 1);
}

TEST(ClipPlayer, WalkingWithoutARunSlotStaysIdleAndSleepWaitsForTheWalkToEnd) {
    auto p = player();
    p->perform("wave", 0);
    p->motion("run");
    EXPECT_TRUE(p->walking());
    EXPECT_EQ(p->gait(), "run");
    EXPECT_EQ(p->current(), p->idle());
    p->sleep(true, 0.3);
    EXPECT_EQ(p->home(), p->napping());
    EXPECT_EQ(p->current(), p->idle());
    p->motion("idle");
    EXPECT_EQ(p->current(), p->napping());
}

TEST(ClipPlayer, RestSlotBecomesHomeAndPreviewPlaysAnyClip) {
    auto p = player();
    p->rest("sit");
    EXPECT_EQ(p->homeSlot(), "sit");
    EXPECT_EQ(p->current(), p->action("sit"));
    p->play("home", 0);
    EXPECT_FALSE(p->current()->loopOnce); // home repeats
    EXPECT_FALSE(p->preview("Nothing"));
    EXPECT_TRUE(p->preview("Wave"));
    EXPECT_EQ(p->playing(), "wave");
    EXPECT_TRUE(p->preview("Cheer2"));
    EXPECT_EQ(p->playing(), "cheer"); // listed second in the slot, found all the same
    EXPECT_TRUE(p->preview("pelorix-nap"));
    EXPECT_EQ(p->playing(), "preview"); // no slot lists it
    EXPECT_NE(p->current(), p->napping());
}

TEST(ClipPlayer, SettleLeavesOnlyTheNewClipAtFullWeight) {
    auto p = player();
    p->perform("wave", 0.3);
    x(*p, 0.1);
    p->settle();
    x(*p, 0.05);
    EXPECT_EQ(p->mixer().activeCount(), 1u);
    EXPECT_EQ(p->current()->effectiveWeight, 1);
    EXPECT_FALSE(p->mixer().isActive(*p->idle()));
}

TEST(ClipPlayer, ACrossFadeHandsTheWeightFromTheOldClipToTheNew) {
    auto p = player();
    const auto idle = p->idle();
    EXPECT_TRUE(p->perform("wave", 0.4));
    const auto wave = p->current();
    // A quarter into the fade: idle (10 → 20 over 2 s) at 0.1 s weighs 0.75, wave (30 → 40) 0.25.
    EXPECT_NEAR(x(*p, 0.1), 0.75 * 10.5 + 0.25 * 31, 1e-5);
    EXPECT_NEAR(idle->effectiveWeight, 0.75, 1e-6);
    EXPECT_NEAR(wave->effectiveWeight, 0.25, 1e-6);
    // Past its end only the new clip is left, at full weight.
    EXPECT_NEAR(x(*p, 0.4), 35, 1e-5);
    EXPECT_EQ(wave->effectiveWeight, 1);
    EXPECT_FALSE(idle->enabled);

    // Going back at once to a clip that is fading out gives it its full weight again.
    auto q = player();
    q->perform("wave", 0.4);
    x(*q, 0.1);
    q->play("home", 0);
    EXPECT_EQ(q->current(), q->idle());
    EXPECT_NEAR(x(*q, 0.5), 12.5, 1e-5);
    EXPECT_EQ(q->idle()->effectiveWeight, 1);
    // Without a fade the old clip stops at once.
    EXPECT_FALSE(q->mixer().isActive(*q->action("wave")));
}

TEST(ClipPlayer, HeldClipTakesTheValueAtATimeWithinTheClip) {
    const Clip held = ClipPlayer::held(clip("A", 0, 10, 2), 5, "still");
    EXPECT_EQ(held.name, "still");
    EXPECT_EQ(held.length, 1);
    ASSERT_EQ(held.channels.size(), 1u);
    EXPECT_EQ(held.channels[0].times, (std::vector<float>{0, 1}));
    EXPECT_EQ(held.channels[0].values, (std::vector<float>{10, 0, 0, 10, 0, 0}));
}

} // namespace
} // namespace pelorix
