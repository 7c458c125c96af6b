// The animation step, the body's placement and the view's framing, without drawing.
#include "StageSupport.h"

#include <cmath>
#include <numbers>

namespace pelorix::testing {
namespace {

// The feet stand at x 120, y 184 in window points, with y growing downward. dt only fills the
// record; the tests pass the time step to advance themselves.
FrameDescription standingFacing(int facing = -1) {
    FrameDescription d;
    d.dt = 1.0 / 60;
    d.place = FrameDescription::Place(120, 184, facing, 140, false);
    return d;
}

struct Moving : StageBench {
    explicit Moving(const std::string& character = "fox") {
        // EXPECT, because gtest's ASSERT macros can't be used in a constructor. A failed load is
        // reported, but the test goes on.
        EXPECT_EQ(load(character), NativeStage::Loaded::loaded);
        stage->apply(standingFacing());
        // A step of 0 puts the body in place without moving the clock.
        stage->advance(0);
    }
    // Steps of 1/60 s for that long.
    void run(double seconds, const FrameDescription& d) {
        // The 1e-9 keeps rounding in the summed t from adding a step: 0.5 s is 30 steps. The same
        // record is applied at every step, so a clip request in it would be repeated each time.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            stage->apply(d);
            stage->advance(1.0 / 60);
        }
    }
};

TEST(StageMotion, TheNamedPosesMoveTheBody) {
    FrameDescription::Poses p;
    p.squash = 0.03;
    EXPECT_EQ(NativeStage::BodyPose::of(p, 224).squash, 1) << "a squash of 0.05 or less is no squash";
    p = {};
    p.pose = "hop";
    p.poseShare = 0.25;
    p.poseAmount = 1;
    EXPECT_NEAR(NativeStage::BodyPose::of(p, 224).lift, 16.8, 1e-9);
    // Only the name and share change here: the poseAmount of 1 set for the hop still holds for the
    // yawn and the stretch.
    p.pose = "yawn";
    p.poseShare = 0.5;
    EXPECT_NEAR(NativeStage::BodyPose::of(p, 224).yawn, 1, 1e-12);
    EXPECT_NEAR(NativeStage::BodyPose::of(p, 224).squash, 1.06, 1e-12);
    p.pose = "stretch";
    EXPECT_NEAR(NativeStage::BodyPose::of(p, 224).squash, 1.1, 1e-12);
    p = {};
    p.squashSince = 0;
    p.squashAmount = 0.5;
    // At the moment of the squash the body has 1 - 0.5 = 0.5 of its height; 0.8 s later it is back
    // at exactly 1.
    EXPECT_NEAR(NativeStage::BodyPose::of(p, 224).squash, 0.5, 1e-12);
    p.squashSince = 0.8;
    EXPECT_EQ(NativeStage::BodyPose::of(p, 224).squash, 1);
    p = {};
    p.pose = "tremble";
    p.poseShare = std::numeric_limits<double>::quiet_NaN();
    p.lift = std::numeric_limits<double>::infinity();
    const auto bad = NativeStage::BodyPose::of(p, 224);
    // NaN and infinity must not get through to the pose, since one such number would spoil the
    // transforms made from it.
    EXPECT_TRUE(std::isfinite(bad.lift) && std::isfinite(bad.sway) && std::isfinite(bad.squash));
}

TEST(StageMotion, ATimeStepOfNothingChangesNothing) {
    Moving m;
    m.run(0.5, standingFacing());
    const double turn = m.stage->motion().turnAngle, clock = m.stage->motion().clock;
    // Copied by value, so that the check below doesn't compare the neck with itself.
    const Quatf neck = m.stage->character().scene()->nodes[m.stage->body().bones()->neck]->orientation();
    m.stage->apply(standingFacing());
    m.stage->advance(0);
    EXPECT_EQ(m.stage->motion().turnAngle, turn);
    EXPECT_EQ(m.stage->motion().clock, clock);
    EXPECT_EQ(m.stage->character().scene()->nodes[m.stage->body().bones()->neck]->orientation(), neck);
}

TEST(StageMotion, TheLidsCloseInThreeTenthsOfASecond) {
    Moving m;
    FrameDescription shut = standingFacing();
    shut.eyelids = 1;
    m.run(0.15, shut);
    // A step moves the lids by (1/60) / 0.3, about 0.056, so nine steps make 0.5. The tolerance of
    // 0.02 is less than one step.
    EXPECT_NEAR(m.stage->face().lidNow(), 0.5, 0.02);
    EXPECT_TRUE(m.stage->face().lidsMoving());
    m.run(0.2, shut);
    EXPECT_EQ(m.stage->face().lidNow(), 1);
    for (const draw::Node* holder : m.stage->face().lids()->holders())
        EXPECT_FALSE(holder->hidden);
    FrameDescription half = standingFacing();
    half.eyelids = 0.5;
    // From 1 down to 0.5 takes 0.15 s at that speed: after 0.1 s the lids are still near 0.67, and
    // four more steps bring them to rest exactly on 0.5.
    m.run(0.1, half);
    EXPECT_GT(m.stage->face().lidNow(), 0.5);
    m.run(0.06, half);
    EXPECT_EQ(m.stage->face().lidNow(), 0.5);
    m.run(0.05, half);
    EXPECT_FALSE(m.stage->face().lidsMoving());
}

TEST(StageMotion, ASleepingPetClosesItsEyes) {
    Moving m;
    FrameDescription asleep = standingFacing();
    // The record asks for no lid position; sleep alone has to shut the eyes.
    asleep.rest = FrameDescription::Rest::nap();
    m.run(2, asleep);
    EXPECT_TRUE(m.stage->character().player()->asleep());
    EXPECT_EQ(m.stage->face().lidNow(), 1);
    EXPECT_GT(m.stage->motion().sleeping, 0.99);
}

TEST(StageMotion, TheBodyTurnsTowardItsSide) {
    Moving m;
    m.run(2, standingFacing(-1));
    EXPECT_NEAR(m.stage->motion().turnAngle, -0.5, 1e-4);
    FrameDescription walking = standingFacing(-1);
    walking.place.walking = true;
    m.run(2, walking);
    EXPECT_NEAR(m.stage->motion().turnAngle, -1.25, 1e-4);
    FrameDescription lying = standingFacing(0);
    lying.props.push_back(FrameDescription::Prop("chore", "", 0, 0, 0, 1, std::nullopt, "bed",
                                                 FrameDescription::Numbers{{"pet.lie", 0.5}, {"pet.lieSelf", 1}}));
    // Lying with a facing of 0 has an angle of its own, 0.3, and the body reaches it from the
    // walking angle of -1.25 left by the run before.
    m.run(2, lying);
    EXPECT_NEAR(m.stage->motion().turnAngle, 0.3, 1e-4);
}

TEST(StageMotion, TheSquashKeepsTheVolume) {
    Moving m;
    FrameDescription d = standingFacing();
    d.poses.squash = 0.64;
    m.run(0.1, d);
    EXPECT_NEAR(m.stage->nodes().squash().scale().y, 0.64, 1e-6);
    // 1 / sqrt(0.64) = 1.25, and 0.64 * 1.25 * 1.25 = 1 when the depth widens like the width.
    EXPECT_NEAR(m.stage->nodes().squash().scale().x, 1.25, 1e-6);
}

TEST(StageMotion, ASpinTurnsTheBodyAboutItsMiddle) {
    Moving m;
    m.run(0.1, standingFacing());
    const Vec3f before = m.stage->nodes().feet().position();
    FrameDescription d = standingFacing();
    d.poses.spin = std::numbers::pi;
    m.run(0.1, d);
    const Vec3f after = m.stage->nodes().feet().position();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    // The middle lies 0.45 pet heights above the feet, so half a turn carries the feet to twice
    // that, 0.9 * 140 = 126 points up.
    EXPECT_NEAR(after.y - before.y, 0.9 * 140, 1e-3);
    // A ladder's numbers take the roll, even a tip of 0.
    d.props.push_back(FrameDescription::Prop("ladder", "", 0, 0, 0, 1, std::nullopt, "ladder",
                                             FrameDescription::Numbers{{"turn", 0.3}, {"tip", 0}}));
    // The spin of pi is still in the record, but the ladder's tip of 0 replaces it, so the feet
    // come back down.
    m.run(0.1, d);
    EXPECT_NEAR(m.stage->nodes().feet().position().y, before.y, 1e-3);
    const Quatf q = m.stage->nodes().feet().orientation();
    // A turn of 0.3 about the upright axis has sin(0.3 / 2) as its quaternion's y.
    EXPECT_NEAR(q.y, std::sin(0.15), 1e-4);
    EXPECT_NEAR(q.z, 0, 1e-6);
}

TEST(StageMotion, AFloorLineLiftsTheBodyButNeverPushesItDown) {
    Moving m;
    m.run(0.1, standingFacing());
    const float feet = m.stage->nodes().feet().position().y;
    FrameDescription below = standingFacing();
    below.place.floor = 196; // 4 points under the window, below the feet
    m.run(0.1, below);
    EXPECT_EQ(m.stage->nodes().feet().position().y, feet);
    FrameDescription above = standingFacing();
    above.place.floor = 150; // 34 points above the feet
    m.run(0.1, above);
    // Stage y grows upward, so a higher floor line gives a larger y. 30 leaves some slack below
    // the full 34 points.
    EXPECT_GT(m.stage->nodes().feet().position().y, feet + 30);
}

TEST(StageMotion, ALaidBodyRestsOnItsSideAboveTheFeetPoint) {
    Moving m;
    FrameDescription d = standingFacing();
    d.props.push_back(FrameDescription::Prop("chore", "", 0, 0, 0, 1, std::nullopt, "bed",
                                             FrameDescription::Numbers{{"pet.laid", 1}}));
    m.run(0.2, d);
    const auto hips = m.stage->windowPoint("hips");
    ASSERT_TRUE(hips);
    // Window y grows downward: 0.095 pet heights above the feet at 184.
    EXPECT_NEAR(hips->x, 120, 0.5);
    EXPECT_NEAR(hips->y, 184 - 0.095 * 140, 0.5);
    const Quatf q = m.stage->nodes().feet().orientation();
    // sin(pi / 4) in z is a quarter turn about the viewing axis: the body lies on its side.
    EXPECT_NEAR(q.z, std::sin(std::numbers::pi / 4), 1e-4);
}

TEST(StageMotion, AFallenBodyRollsOntoItsSideAndBack) {
    Moving m;
    FrameDescription d = standingFacing();
    d.clip = FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::slot, "fallright", {}, 1, 0.0);
    // Applied once, outside run, so the fall is asked for a single time and then plays on under
    // plain records.
    m.stage->apply(d);
    m.run(2.5, standingFacing());
    EXPECT_EQ(m.stage->body().rollNow(), 0) << "the body comes to rest only once it is down";
    EXPECT_EQ(m.stage->body().tiltNow(), 0);
    m.run(2, standingFacing());
    EXPECT_EQ(m.stage->character().player()->current()->clip.name, "fall_right");
    // The fox falls onto its side by itself; resting, it tilts onto its lowest points.
    EXPECT_GT(std::abs(m.stage->body().tiltNow()) + std::abs(m.stage->body().rollNow()), 0.1);
    // Back at home after the clip: the roll eases out and snaps to nothing.
    FrameDescription home = standingFacing();
    home.clip = FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::slot, "home", {}, 1, 0.0);
    m.stage->apply(home);
    // Four seconds cover both the change back to the home clip and the easing; the exact zeros
    // below need the final snap.
    m.run(4, standingFacing());
    EXPECT_EQ(m.stage->body().rollNow(), 0);
    EXPECT_EQ(m.stage->body().tiltNow(), 0);
}

TEST(StageMotion, RigPointsAreFoundByTheirBones) {
    Moving m;
    m.run(0.1, standingFacing());
    const auto hips = m.stage->windowPoint("hips");
    ASSERT_TRUE(hips);
    EXPECT_NEAR(hips->x, 120, 15);
    EXPECT_GT(hips->y, 100);
    EXPECT_LT(hips->y, 184);
    // A point or bone that isn't found gives an empty result, not a default position.
    EXPECT_FALSE(m.stage->windowPoint("tail"));
    EXPECT_FALSE(m.stage->boneWorld("nobone"));
    EXPECT_TRUE(m.stage->climbRise());
    // A clip that does not turn the hips turns back home in the common time.
    const GLTFModel::Clip still{"still", 1, {}};
    EXPECT_EQ(m.stage->turnBackFade(ClipMixer::Action(still, 0)), 0.3);
}

TEST(StageMotion, TheViewIsLaidOutOnWholePixelsAroundTheWindow) {
    StageBench s({200, 150}, 2);
    s.stage->setPage(WorldRect{0, 0, 1000, 800});
    const NativeStage::Rect window{10.3, 20.7, 200, 150};
    EXPECT_EQ(s.stage->viewFrame(window, 0), (NativeStage::Rect{10, 20.5, 200.5, 150.5}));
    EXPECT_NEAR(s.stage->framing().laid().inView.x, 0.3, 1e-9);
    // Measured from the top: the view ends at 20.5 + 150.5 = 171 and the window at 170.7. At scale
    // 2 a pixel is 0.5 points, which is why the edges fall on halves.
    EXPECT_NEAR(s.stage->framing().laid().inView.y, 0.3, 1e-9);
}

TEST(StageMotion, ADraggedWindowKeepsItsViewWhileItMoves) {
    StageBench s({200, 150}, 2);
    s.stage->setPage(WorldRect{0, 0, 1000, 800});
    // Standing still in a loose view: the view is laid out tight around the window.
    s.stage->moveView({0, 0, 210, 160});
    EXPECT_EQ(s.stage->viewFrame({2, 2, 200, 150}, 1.0), (NativeStage::Rect{2, 2, 200.5, 150.5}));
    // Moving inside a loose view: the view stays.
    s.stage->moveView({0, 0, 210, 160});
    // The corner differs from the call before, which is what counts as moving. viewFrame returns a
    // view but doesn't adopt it; moveView does that.
    EXPECT_EQ(s.stage->viewFrame({4, 3, 200, 150}, 1.1), (NativeStage::Rect{0, 0, 210, 160}));
    EXPECT_EQ(s.stage->framing().laid().inView.x, 4);
    EXPECT_EQ(s.stage->framing().laid().inView.y, 160 - 153);
    EXPECT_EQ(s.stage->viewFrame({6, 4, 200, 150}, 1.3), (NativeStage::Rect{0, 0, 210, 160}));
    // 0.3 s after the last move it is laid out again.
    EXPECT_EQ(s.stage->viewFrame({6, 4, 200, 150}, 1.6), (NativeStage::Rect{6, 4, 200.5, 150.5}));
    // A window that pokes out is always laid out again.
    s.stage->moveView({0, 0, 210, 160});
    // 11 + 200 = 211 passes the view's right edge at 210.
    EXPECT_EQ(s.stage->viewFrame({11, 0, 200, 150}, 1.45).x, 11);
    // A window that changes its size has not moved.
    s.stage->moveView({0, 0, 300, 300});
    (void)s.stage->viewFrame({20, 20, 100, 100}, 5);
    // Had the change of size counted as a move, this call 0.1 s later would still return the loose
    // 300 by 300 view.
    EXPECT_EQ(s.stage->viewFrame({20, 20, 100, 100}, 5.1), (NativeStage::Rect{20, 20, 100.5, 100.5}));
}

TEST(StageMotion, ThePlacementMovesTheFeetOnlyWithoutTheEngine) {
    Moving m;
    WorldPlacement p;
    p.rect = WorldRect{100, 200, 240, 200};
    p.feetX = 220;
    p.feetY = 384;
    p.facing = 1;
    p.scale = 1;
    m.stage->brainDriven = true;
    m.stage->place(p);
    EXPECT_EQ(m.stage->motion().facing, 1);
    // With brainDriven set, place takes the facing but leaves the window's corner unset.
    EXPECT_FALSE(m.stage->framing().corner());
    m.stage->brainDriven = false;
    m.stage->place(p);
    EXPECT_EQ(m.stage->framing().corner(), (NativeStage::Point{100, 200}));
    // World y grows downward, feetAt's upward from the window's bottom: 220 - 100 = 120 and (200 +
    // 200) - 384 = 16.
    EXPECT_EQ(m.stage->motion().feetAt, (std::array<float, 2>{120, 16}));
}

TEST(StageMotion, TheHeadLooksAtTheCursorUnlessAsleep) {
    Moving m;
    m.stage->aim({400, 0});
    EXPECT_GT(m.stage->motion().look.targetYaw, 0.5);
    EXPECT_GT(m.stage->motion().look.targetPitch, 0) << "the cursor is above the head";
    FrameDescription asleep = standingFacing();
    asleep.rest = FrameDescription::Rest::nap();
    m.run(0.5, asleep);
    // Aimed again after falling asleep: the new cursor position has to be ignored and the targets
    // set to exactly 0.
    m.stage->aim({400, 0});
    EXPECT_EQ(m.stage->motion().look.targetYaw, 0);
    EXPECT_EQ(m.stage->motion().look.targetPitch, 0);
}

} // namespace
} // namespace pelorix::testing
