/*
 * Checks the state machine that decides which clip an animated body plays, using made-up slots and
 * clip lengths. Calls such as perform, loop, motion, sleep and pose change what is playing and
 * leave a clip request and motion names pending; take hands both out and empties them. Time moves
 * through update, which adds its seconds to the body's clock, ends clips that are due and advances
 * poses. So a typical test starts something, calls take to drop what is pending, calls update,
 * then looks at the current clip and at the next take.
 */
#include "character/Body.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using pelorix::FrameDescription;
using pelorix::Brain::Body;
using Kind = FrameDescription::ClipRequest::Kind;
using Driver = pelorix::Procedural::MouthDriver;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The lengths matter to the tests below: "wave" has two clips of different length, so the seconds
// tell which variant ran. "dance" has no clips and must count as missing, and "lie" is given
// lengths that make is expected to replace.
Body makeBody() {
    Body::Slots slots{
        {"idle", {2.0, 2.5}}, {"walk", {1.0, 1.2}}, {"run", {0.8}}, {"wave", {2.0, 3.0}}, {"sit", {4.0}},
        {"nap", {5.0}},       {"bed", {6.0}},       {"dance", {}},  {"lie", {9.0, 9.0}},
    };
    // Slots left out here have clips without names; two variants count as the same clip when their
    // names match, so the names given must differ within a slot.
    Body::Names names{{"idle", {"Idle", "Idle2"}}, {"wave", {"WaveA", "WaveB"}}, {"sit", {"Sit"}}};
    auto body = Body::make(slots, names);
    EXPECT_TRUE(body);
    return *body;
}

// Drops the pending clip request along with the names, since take empties both; a test that needs
// the request must call take itself.
std::vector<std::string> motionsOf(Body& b) {
    return b.take().second;
}

} // namespace

// A slot with an empty clip list is treated as absent, so an empty "idle" is refused just like
// none. A variant out of range is clamped: 7 gives the last "wave" clip, 3 s, and -2 the first, 2
// s.
TEST(Body, NeedsAnIdleSlot) {
    EXPECT_FALSE(Body::make({}, {}));
    EXPECT_FALSE(Body::make({{"idle", {}}, {"walk", {1}}}, {}));
    const Body b = makeBody();
    EXPECT_FALSE(b.has("dance"));
    // "lie" comes back as a single clip of one second, whatever the two 9 s entries said.
    EXPECT_EQ(b.slots().at("lie"), std::vector<double>{1.0});
    EXPECT_EQ(b.seconds("wave", 7), 3.0);
    EXPECT_EQ(b.seconds("wave", -2), 2.0);
    EXPECT_EQ(b.seconds("missing", 0), 0);
}

// The resting idle loops, hence the infinite end. It does not make the body busy by itself;
// passing true to busy does.
TEST(Body, StartsRestingInThePlainIdle) {
    const Body b = makeBody();
    EXPECT_EQ(b.current(), Body::plainIdle());
    EXPECT_EQ(b.rest(), FrameDescription::Rest::idle());
    EXPECT_EQ(b.endsAt(), inf);
    EXPECT_FALSE(b.busy(false));
    EXPECT_TRUE(b.busy(true));
    EXPECT_EQ(b.poses(), FrameDescription::Poses());
}

TEST(Body, PerformPicksAVariantThatDoesNotRepeat) {
    Body b = makeBody();
    // perform returns the chosen clip's length. With two variants, leaving out the one just played
    // makes them alternate: 2 s, 3 s, 2 s.
    EXPECT_EQ(b.perform("wave", 0.2, 0, 1), 2.0);
    EXPECT_EQ(b.variant, 0);
    EXPECT_EQ(b.perform("wave", 0.2, 0, 1), 3.0);
    EXPECT_EQ(b.variant, 1);
    EXPECT_EQ(b.perform("wave", 0.2, 0, 1), 2.0);
    EXPECT_EQ(b.variant, 0);
    // "idle" and "walk" always start their first clip.
    b.perform("idle", 0.2, 0, 1);
    EXPECT_EQ(b.variant, 0);
    b.perform("idle", 0.2, 0, 1);
    EXPECT_EQ(b.variant, 0);
    EXPECT_FALSE(b.current().loops); // the idle started this way plays once, then goes home

    // A picker choosing beyond the candidates takes the last one.
    Body picked = makeBody();
    picked.pick = [](std::int64_t) { return std::int64_t{9}; };
    picked.perform("wave", 0.2, 0, 1);
    EXPECT_EQ(picked.variant, 1);
}

TEST(Body, VariantsWithTheSameClipNameCountAsRepeats) {
    auto b = *Body::make({{"idle", {1}}, {"hop", {1, 1, 1}}}, {{"hop", {"Hop", "Hop", "Skip"}}});
    b.perform("hop", 0.2, 0, 1);
    EXPECT_EQ(b.variant, 0);
    b.perform("hop", 0.2, 0, 1);
    EXPECT_EQ(b.variant, 2); // variant 1 would play the same clip again
}

TEST(Body, PerformFromAShareAndAtARate) {
    Body b = makeBody();
    // Moves the clock to 1 first, so that endsAt is seen to be a time on the clock and not a
    // duration.
    b.update(1, false);
    b.take();
    EXPECT_EQ(b.perform("wave", 0.2, 0.5, 2), 2.0);
    // Half of the 2 s clip is left, and at rate 2 that takes 0.5 s: 1 + 0.5 = 1.5. perform still
    // returned the full length, 2.
    EXPECT_EQ(b.endsAt(), 1.5);
    EXPECT_EQ(b.rate(), 2);
    auto [clip, motions] = b.take();
    ASSERT_TRUE(clip);
    EXPECT_EQ(*clip, FrameDescription::ClipRequest(Kind::slot, "wave", {}, 2, 0.2, 0.5, 0));
    EXPECT_EQ(motions, std::vector<std::string>{"wave"});

    // From beyond the end counts as the end: the clip ends at the next update.
    b.perform("wave", 0.2, 3, 1);
    EXPECT_EQ(b.request->from, 1);
    b.update(0.001, false);
    EXPECT_EQ(b.current(), b.home());
}

TEST(Body, UnknownSlotPlaysTheIdleButIsStillAnnounced) {
    Body b = makeBody();
    // The asked rate of 2 is dropped to 1 and the length is 0, but the request and the motion keep
    // the unknown name. A start share of 0 is sent as no share at all.
    EXPECT_EQ(b.perform("juggle", 0.2, 0, 2), 0);
    EXPECT_EQ(b.current(), Body::plainIdle());
    EXPECT_EQ(b.rate(), 1);
    EXPECT_EQ(b.playing, "juggle");
    auto [clip, motions] = b.take();
    EXPECT_EQ(*clip, FrameDescription::ClipRequest(Kind::slot, "juggle", {}, 1, 0.2, std::nullopt, 0));
    EXPECT_EQ(motions, std::vector<std::string>{"juggle"});
    // Unlike perform, loop refuses a slot the body lacks and reports it.
    EXPECT_FALSE(b.loop("juggle", 1));
}

TEST(Body, EndedClipsGoHomeQueuedOrWalkOn) {
    Body b = makeBody();
    b.perform("wave", 0.2, 0, 1);
    b.take();
    // The update lands exactly on the clip's end, which already counts as ended.
    b.update(2.0, false);
    EXPECT_EQ(b.current(), b.home());
    auto [clip, motions] = b.take();
    EXPECT_FALSE(clip); // the clip player moves on by itself
    EXPECT_EQ(motions, std::vector<std::string>{"idle"});

    b.perform("wave", 0.2, 0, 1);
    // The queue has to be filled before take, because the request carries it to the clip player;
    // the body keeps its own copy to follow along.
    b.queue = {"sit"};
    b.take();
    b.update(3.0, false);
    EXPECT_EQ(b.current().slot, "sit");
    EXPECT_EQ(motionsOf(b), std::vector<std::string>{"sit"});

    // Walking outlasts a clip performed on top of it, so the ended wave returns to the gait and
    // not to the home. The slot is "run", yet the motion is announced as "walk".
    b.motion("run");
    b.perform("wave", 0.2, 0, 1);
    b.take();
    b.update(3.0, false);
    EXPECT_EQ(b.current().slot, "run");
    EXPECT_EQ(motionsOf(b), std::vector<std::string>{"walk"});
}

// The held clip's end becomes infinite once it is passed, and nothing is announced. Release must
// send a request of its own, with a 0.3 s fade, to bring the player home.
TEST(Body, HoldKeepsAFinishedClipUntilReleased) {
    Body b = makeBody();
    b.hold(true);
    b.perform("wave", 0.2, 0, 1);
    b.take();
    b.update(5, false);
    EXPECT_EQ(b.current().slot, "wave");
    EXPECT_EQ(b.endsAt(), inf);
    EXPECT_TRUE(motionsOf(b).empty());
    b.hold(false);
    EXPECT_EQ(b.current(), b.home());
    auto [clip, motions] = b.take();
    EXPECT_EQ(clip->fade, 0.3);
    EXPECT_EQ(motions, std::vector<std::string>{"idle"});
}

TEST(Body, LoopingTheSameSlotRenewsOnlyItsRate) {
    Body b = makeBody();
    EXPECT_TRUE(b.loop("wave", 1, 1));
    EXPECT_EQ(b.variant, 1);
    EXPECT_TRUE(b.current().loops);
    EXPECT_EQ(b.endsAt(), inf);
    auto [clip, motions] = b.take();
    EXPECT_EQ(*clip, FrameDescription::ClipRequest(Kind::loop, "wave", {}, 1, std::nullopt, std::nullopt, 1));
    // A loop is announced under the general name "clip", not under its slot.
    EXPECT_EQ(motions, std::vector<std::string>{"clip"});

    b.queue = {"sit"};
    // The slot is already looping, so the second call sends just the new rate: no variant, which
    // would pick a clip again, and no motion name.
    EXPECT_TRUE(b.loop("wave", 2));
    EXPECT_EQ(b.rate(), 2);
    auto [again, none] = b.take();
    EXPECT_EQ(again->rate, 2);
    EXPECT_FALSE(again->variant);
    EXPECT_TRUE(again->then.empty()); // a loop keeps no queue
    EXPECT_TRUE(none.empty());
}

TEST(Body, TakeHandsOutTheQueueOnce) {
    Body b = makeBody();
    b.perform("wave", 0.2, 0, 1);
    b.queue = {"sit", "wave"};
    auto [clip, motions] = b.take();
    EXPECT_EQ(clip->then, (std::vector<std::string>{"sit", "wave"}));
    auto [second, nothing] = b.take();
    EXPECT_FALSE(second);
    EXPECT_TRUE(nothing.empty());
}

// The request names the model's clip directly and carries no variant; after its 1.5 s the body
// goes home like after any performed clip.
TEST(Body, PreviewPlaysOneModelClip) {
    Body b = makeBody();
    b.preview("Spin", 1.5);
    EXPECT_EQ(b.playing, "preview");
    EXPECT_EQ(b.current().clip, "Spin");
    auto [clip, motions] = b.take();
    EXPECT_EQ(*clip, FrameDescription::ClipRequest(Kind::clip, "Spin", {}, 1));
    EXPECT_EQ(motions, std::vector<std::string>{"clip"});
    b.update(1.5, false);
    EXPECT_EQ(b.current(), b.home());
}

// A squash from a landing is kept apart from the weather's: squash stays 0.9 throughout, while
// squashSince and squashAmount describe the landing for 0.7 s.
TEST(Body, LandingAndNamedSquashes) {
    Body b = makeBody();
    b.weather.squash = 0.9;
    b.motion("land");
    auto p = b.poses();
    EXPECT_EQ(p.squashSince, 0);
    EXPECT_EQ(p.squashAmount, 0.18);
    EXPECT_EQ(p.squash, 0.9);
    b.update(0.5, false);
    EXPECT_EQ(b.poses().squashSince, 0.5);
    b.update(0.2, false);
    EXPECT_FALSE(b.poses().squashSince); // the weather's again after 0.7 s
    EXPECT_EQ(b.poses().squashAmount, 0);

    b.pose("squash", 1, 0);
    EXPECT_EQ(b.poses().squashAmount, 0.24);
    // Nothing was taken since the start, so both names come out together, in the order they
    // happened.
    EXPECT_EQ(motionsOf(b), (std::vector<std::string>{"land", "boop"}));
}

TEST(Body, NamedPosesAndEating) {
    Body b = makeBody();
    b.pose("munch", 1, 2);
    EXPECT_EQ(motionsOf(b), std::vector<std::string>{"sit"});
    b.update(0.1, false);
    EXPECT_TRUE(b.mouth.asking(Driver::eat));
    auto p = b.poses();
    EXPECT_EQ(p.pose, "munch");
    // 0.1 s into a pose of 2 s is a share of 0.05.
    EXPECT_EQ(p.poseShare, 0.05);
    EXPECT_EQ(p.poseSeconds, 2);
    EXPECT_TRUE(b.busy(false));
    // The clock is now 2.1 s, past the pose's 2 s, so the pose and the eating mouth end together.
    b.update(2, false);
    EXPECT_FALSE(b.mouth.asking(Driver::eat));
    EXPECT_FALSE(b.poses().pose);

    b.pose("yawn", 1, 1);
    // A second named pose replaces the one under way, but both motions are still announced.
    b.pose("wiggle", 0.5, 1);
    EXPECT_EQ(motionsOf(b), (std::vector<std::string>{"stretch", "idle"}));
    EXPECT_EQ(b.poses().pose, "wiggle");
    b.pose("doze", 0.8, 0);
    EXPECT_EQ(b.doze, 0.8);
    EXPECT_EQ(b.poses().pose, "wiggle"); // dozing leaves the named pose alone
}

TEST(Body, ChewsAtTheHandOnlyWhileAwake) {
    Body b = makeBody();
    // handAt is a time on the body's clock. The mouth chews 0.1 s after it and has stopped by 0.4
    // s, so a hand that stays must keep renewing it.
    b.handAt = 0;
    b.update(0.1, false);
    ASSERT_TRUE(b.mouth.asking(Driver::chew));
    EXPECT_EQ(b.mouth.ask(Driver::chew)->open, 0.5);
    EXPECT_EQ(b.mouth.ask(Driver::chew)->rate, 2.5);
    b.update(0.3, false);
    EXPECT_FALSE(b.mouth.asking(Driver::chew));

    b.sleep(true, 1);
    // The hand is renewed here so that sleep, and not an old hand time, is what keeps the mouth
    // from chewing.
    b.handAt = b.clock;
    b.update(0.1, false);
    EXPECT_FALSE(b.mouth.asking(Driver::chew));
}

TEST(Body, SleepsInTheBedOrANapAndComesHome) {
    Body b = makeBody();
    b.rest("sit");
    b.sleep(true, 1);
    EXPECT_EQ(b.playing, "sleep");
    EXPECT_EQ(b.current().slot, "nap");
    EXPECT_EQ(b.rest(), FrameDescription::Rest::nap());
    EXPECT_EQ(b.take().first->fade, 1);
    // Falling asleep again changes nothing, so no request goes out to restart the nap.
    b.sleep(true, 1);
    EXPECT_FALSE(b.take().first);

    // Changing the bed during sleep switches the clip at once; there is no need to wake first.
    b.sleepIn(std::string("bed"));
    EXPECT_EQ(b.rest(), FrameDescription::Rest::den("bed"));
    EXPECT_EQ(b.current().slot, "bed");
    b.sleepIn(std::string("hammock")); // a bed the character lacks: a nap
    EXPECT_EQ(b.rest(), FrameDescription::Rest::nap());

    // Resting while asleep changes only the home to wake into.
    b.rest("wave");
    EXPECT_EQ(b.current().slot, "nap");
    b.sleep(false, 0.5);
    EXPECT_EQ(b.current(), (Body::Playing{"wave", 0, true, std::nullopt}));
    EXPECT_EQ(b.homeSlot, "wave");
    EXPECT_EQ(b.rest(), FrameDescription::Rest::slot("wave"));
    EXPECT_EQ(b.playing, "wave");
}

TEST(Body, RestingChangesTheHomeShownNow) {
    Body b = makeBody();
    b.rest("sit");
    EXPECT_EQ(b.current(), (Body::Playing{"sit", 0, true, std::nullopt}));
    EXPECT_EQ(b.take().first->fade, 0.3);
    EXPECT_EQ(b.rest(), FrameDescription::Rest::slot("sit"));
    // A slot the body lacks makes the plain idle the home, replacing "sit" rather than keeping it.
    b.rest("juggle");
    EXPECT_EQ(b.rest(), FrameDescription::Rest::idle());
    EXPECT_EQ(b.current(), Body::plainIdle());

    // While something else plays, the new home waits for it to end.
    b.perform("wave", 0.2, 0, 1);
    b.rest("sit");
    EXPECT_EQ(b.current().slot, "wave");
    b.update(2, false);
    EXPECT_EQ(b.current().slot, "sit");
}

TEST(Body, WalkingMotions) {
    Body b = makeBody();
    b.doze = 0.5;
    b.motion("walk");
    EXPECT_TRUE(b.walking);
    EXPECT_EQ(b.doze, 0);
    EXPECT_EQ(b.current(), (Body::Playing{"walk", 0, true, std::nullopt}));
    b.rest("sit"); // no homecoming while walking
    EXPECT_EQ(b.current().slot, "walk");
    // Being carried and walking exclude each other, and landing ends the carrying.
    b.motion("carried");
    EXPECT_TRUE(b.carried);
    EXPECT_FALSE(b.walking);
    b.motion("land");
    EXPECT_FALSE(b.carried);
    b.motion("idle");
    EXPECT_EQ(b.current(), b.home());
    EXPECT_EQ(b.current().slot, "sit");

    // Without a walk clip, walking shows the idle.
    auto plain = *Body::make({{"idle", {1, 2}}}, {});
    plain.perform("idle", 0.2, 0, 1);
    plain.motion("run");
    // The gait is remembered even though the idle stands in for its clip.
    EXPECT_EQ(plain.gait, "run");
    EXPECT_EQ(plain.current().slot, "idle");
    plain.halt();
    EXPECT_FALSE(plain.walking);
}

TEST(Body, BusyUntilEverythingHasSettled) {
    Body b = makeBody();
    b.look.aim(0.5, 0);
    EXPECT_TRUE(b.busy(false));
    // With true, update jumps to the targets instead of easing toward them, so even zero seconds
    // settles the look.
    b.update(0, true);
    EXPECT_EQ(b.look.yaw, 0.5);
    EXPECT_FALSE(b.busy(false));

    b.doze = 1;
    b.update(0.1, false);
    EXPECT_TRUE(b.busy(false));
    b.update(0, true);
    // A full doze of 1 settles at 0.45, the value that the poses show.
    EXPECT_EQ(b.dozed, 0.45);
    EXPECT_EQ(b.poses().doze, 0.45);
    EXPECT_FALSE(b.busy(false));

    b.motion("land");
    EXPECT_TRUE(b.busy(false));
    b.update(0.7, true);
    EXPECT_FALSE(b.busy(false));
}

TEST(Body, AttentionSlowsTheIdle) {
    Body b = makeBody();
    b.attention = pelorix::Procedural::Attention{1, 1};
    b.update(0.1, false);
    // The rate falls to about 0.135 after 0.1 s, and within another second it is back above 0.9.
    EXPECT_NEAR(b.attention->rate, std::exp(-2.0), 1e-12);
    b.update(1, false);
    EXPECT_GT(b.attention->rate, 0.9);
}

TEST(Body, OutsideNumbersNeverReachTheFrame) {
    Body b = makeBody();
    b.perform("wave", 0.2, 0, 1);
    b.take();
    for (double dt : {notANumber, -1.0, inf, -inf})
        b.update(dt, false);
    // Each refused step leaves the clock untouched, so the wave is still playing.
    EXPECT_EQ(b.clock, 0);
    EXPECT_EQ(b.current().slot, "wave");

    b.pose("wiggle", notANumber, notANumber);
    b.update(0.1, false);
    b.pose("doze", inf, 1);
    b.update(0.1, false);
    const auto p = b.poses();
    for (double v : {p.doze, p.poseShare, p.poseAmount, p.squashAmount})
        EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_FALSE(p.poseSeconds);
    EXPECT_TRUE(std::isfinite(b.dozed));

    // A bad fade or start share is left out of the request and a bad rate becomes 1, so the clip
    // runs its full length from now.
    b.perform("wave", notANumber, notANumber, inf);
    auto clip = *b.take().first;
    EXPECT_FALSE(clip.fade);
    EXPECT_FALSE(clip.from);
    EXPECT_EQ(clip.rate, 1);
    EXPECT_EQ(b.endsAt(), b.clock + b.seconds("wave", b.variant));

    b.loop("wave", notANumber);
    EXPECT_EQ(b.take().first->rate, 1);
    b.preview("Spin", notANumber);
    b.update(0, false);
    EXPECT_EQ(b.current(), b.home()); // a preview of no length ends at once
    // The sleep request itself still goes out; just its fade is dropped.
    b.sleep(true, -inf);
    EXPECT_FALSE(b.take().first->fade);
}

TEST(Body, TheSitSlotLoopsUntilSomethingElsePlays) {
    Body b = makeBody();
    // perform normally plays a clip once, but "sit" is turned into a loop with no end.
    b.perform("sit", 0.2, 0, 1);
    EXPECT_EQ(b.current(), (Body::Playing{"sit", 0, true, std::nullopt}));
    EXPECT_EQ(b.endsAt(), inf);
    b.take();
    b.update(40, false); // ten times its clip's length
    EXPECT_EQ(b.current().slot, "sit");
    EXPECT_TRUE(motionsOf(b).empty());
}

TEST(Body, WalkingWithoutAWalkClipSwitchesToThePlainIdle) {
    auto plain = *Body::make({{"idle", {1, 2}}, {"wave", {3}}}, {});
    plain.perform("wave", 0.2, 0, 1);
    ASSERT_EQ(plain.current().slot, "wave");
    plain.take();
    // The wave must be cut off by a request for the idle; without one the clip player would go on
    // waving while the pet walks.
    plain.motion("walk");
    EXPECT_TRUE(plain.walking);
    EXPECT_EQ(plain.current().slot, "idle");
    EXPECT_EQ(plain.current().variant, 0);
    const auto [clip, motions] = plain.take();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "idle");
    EXPECT_EQ(clip->fade, Body::fadeIn);
}
