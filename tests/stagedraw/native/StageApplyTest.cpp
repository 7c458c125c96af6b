// Applying the brain's frame records to the stage, and the pet state without the brain.
#include "StageSupport.h"

namespace pelorix::testing {
namespace {

using Prop = FrameDescription::Prop;

// Feet at x 120, 184 points down, facing -1, height 140. The window fields stay unset, so applying
// this record neither moves nor resizes the window; tests that need that set the fields
// themselves.
FrameDescription standing() {
    FrameDescription d;
    d.dt = 1.0 / 60;
    d.place = FrameDescription::Place(120, 184, -1, 140, false);
    return d;
}

// Loads the bench's default character first, because a stage without one ignores records. Tests
// that need another rig use StageBench directly.
struct Applied : StageBench {
    // A constructor cannot use gtest's ASSERT macros, since they return a value-less result. A
    // failed load is therefore reported here, but the test body still runs.
    Applied() { EXPECT_EQ(load(), NativeStage::Loaded::loaded); }
};

// An effects layer that keeps what it is handed.
struct Recorder final : native::EffectsLayer {
    // Copies, so a test can read a record after the stage has moved on to the next one.
    std::vector<FrameDescription> taken;
    std::vector<std::optional<Vec3d>> burnt;
    // Overwritten by each burn call, so it tells the state of the latest step and not whether
    // anything ever burnt.
    bool burning = false;
    void setLanguage(const std::string&) override {}
    void take(const FrameDescription& frame, native::Size) override { taken.push_back(frame); }
    bool active() const override { return false; }
    void burn(double, bool on, std::optional<Vec3d> body) override {
        burning = on;
        burnt.push_back(body);
    }
    void drawOverlays(gl::GlRenderer&, native::PixelPoint, native::PixelSize) override {}
};

TEST(StageApply, NothingHappensBeforeACharacterIsLoaded) {
    StageBench bench;
    bench.stage->apply(standing());
    EXPECT_FALSE(bench.stage->frames().lastApplied());
}

TEST(StageApply, TheWindowAndTheFeetFollowTheRecord) {
    Applied s;
    FrameDescription d = standing();
    // The facing is reduced to a direction: -3 comes out as -1.
    d.place.facing = -3;
    d.place.windowX = 680;
    s.stage->apply(d);
    EXPECT_EQ(s.stage->motion().facing, -1);
    EXPECT_FALSE(s.stage->framing().corner()) << "windowX without windowY";
    // The corner needs both coordinates, so it appears only now. Position and size are judged
    // apart: the zero width leaves the size at 240 by 200, yet the corner still moves to (680,
    // 656).
    d.place.windowY = 656;
    d.place.windowW = 0;
    d.place.windowH = 300;
    s.stage->apply(d);
    EXPECT_EQ(s.stage->framing().corner(), (NativeStage::Point{680, 656}));
    EXPECT_EQ(s.stage->size(), (NativeStage::Size{240, 200})) << "a width of 0 does not resize";
    d.place.windowW = 300;
    s.stage->apply(d);
    EXPECT_EQ(s.stage->size(), (NativeStage::Size{300, 300}));
    // Feet at 184 points from the top of a 300-point window stand 116 points above its bottom.
    EXPECT_EQ(s.stage->motion().feetAt, (std::array<float, 2>{120, 116}));
    EXPECT_EQ(s.stage->nodes().feet().position(), (Vec3f{120, 116, 0}));
}

// The first record sets all three cues away from zero, so the zeros after the second show a real
// reset and not just starting values.
TEST(StageApply, TheLadderNumbersReadZeroWithoutALadder) {
    Applied s;
    FrameDescription d = standing();
    d.props.push_back(Prop("ladder", "assets/props/ladder.glb", 0, 0, 0, 100, std::nullopt, "ladder",
                           FrameDescription::Numbers{{"turn", 0.3}, {"tip", 0.2}, {"clock", 0.5}}));
    s.stage->apply(d);
    EXPECT_EQ(s.stage->motion().cues.ladderTurn, 0.3);
    EXPECT_EQ(s.stage->motion().cues.ladderTip, 0.2);
    EXPECT_EQ(s.stage->motion().cues.alarmShare, 0.5);
    s.stage->apply(standing());
    EXPECT_EQ(s.stage->motion().cues.ladderTurn, 0);
    EXPECT_EQ(s.stage->motion().cues.ladderTip, 0);
    EXPECT_EQ(s.stage->motion().cues.alarmShare, 0);
}

TEST(StageApply, ASlotWithoutAFadeFadesAsItsNameAsks) {
    Applied s;
    FrameDescription d = standing();
    d.clip = FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::slot, "wave", {"happy"}, 1);
    s.stage->apply(d);
    EXPECT_EQ(s.stage->character().player()->playing(), "wave");
    EXPECT_EQ(s.stage->character().player()->queue, std::vector<std::string>{"happy"});
    const auto& fade = s.stage->character().player()->current()->fade;
    // Stops the test before the empty optional would be dereferenced.
    ASSERT_TRUE(fade);
    EXPECT_NEAR(fade->end - fade->start, 0.2, 1e-6);
}

TEST(StageApply, AChoreLaysTheBodyAndShutsTheEyes) {
    Applied s;
    FrameDescription d = standing();
    // The numbers differ from one another so that a mixed-up field shows: turned 0.5, laid 0.4,
    // before 0.2, while lie 0.7 and edge 0.3 go to cues of their own.
    d.props.push_back(Prop("chore", "assets/props/bed.glb", 0, 0, 0, 100, std::nullopt, "bed",
                           FrameDescription::Numbers{{"pet.lie", 0.7}, {"pet.laid", 0.4}, {"pet.turned", 0.5},
                                                     {"pet.before", 0.2}, {"pet.scale", 0}, {"pet.eyesShut", 1},
                                                     {"pet.edge", 0.3}}));
    s.stage->apply(d);
    ASSERT_TRUE(s.stage->motion().cues.chore);
    EXPECT_EQ(*s.stage->motion().cues.chore, (NativeStage::ChoreBody{0.5, 0.4, 0.2, 1})) << "a scale of 0 reads as 1";
    EXPECT_EQ(s.stage->motion().cues.lying, 0.7);
    EXPECT_EQ(s.stage->motion().cues.belly, 0);
    EXPECT_EQ(s.stage->motion().cues.edging, 0.3);
    EXPECT_EQ(s.stage->face().lidWant(), 1);

    // Lying by itself: the fox has belly bones, so it lies on its belly by the lie share.
    d.props.back().numbers = FrameDescription::Numbers{{"pet.lie", 0.6}, {"pet.lieSelf", 1}, {"pet.shown", 0}};
    // The new numbers replace the whole set, so nothing of the first chore is left in the record.
    // With pet.lieSelf the 0.6 goes to belly and lying falls to 0; pet.shown at 0 hides the
    // scene's root node.
    s.stage->apply(d);
    EXPECT_EQ(s.stage->motion().cues.lying, 0);
    EXPECT_EQ(s.stage->motion().cues.belly, 0.6);
    EXPECT_FALSE(s.stage->motion().cues.shown);
    EXPECT_TRUE(s.stage->character().scene()->root->hidden);

    // A record without the chore must undo all it did, or the pet would stay hidden with its eyes
    // shut.
    s.stage->apply(standing());
    EXPECT_FALSE(s.stage->motion().cues.chore);
    EXPECT_TRUE(s.stage->motion().cues.shown);
    EXPECT_EQ(s.stage->face().lidWant(), 0);
}

TEST(StageApply, ASelfLaidChoreOnARigWithoutBellyBonesLaysTheBody) {
    StageBench s;
    ASSERT_EQ(s.load("sheep", 100), NativeStage::Loaded::loaded);
    FrameDescription d = standing();
    d.props.push_back(Prop("chore", "", 0, 0, 0, 100, std::nullopt, "bed",
                           FrameDescription::Numbers{{"pet.lie", 0.8}, {"pet.lieSelf", 1}, {"pet.laid", 0.1}}));
    // Without belly bones the lie share goes into the chore's laid value: 0.8 comes out, not the
    // 0.1 the record gives as pet.laid. Both lying and belly stay 0.
    s.stage->apply(d);
    EXPECT_EQ(s.stage->motion().cues.chore->laid, 0.8);
    EXPECT_EQ(s.stage->motion().cues.lying, 0);
    EXPECT_EQ(s.stage->motion().cues.belly, 0);
}

TEST(StageApply, ANewHeightRefitsTheModel) {
    Applied s;
    FrameDescription d = standing();
    // Twice the usual 140. The fit scale is the asked height divided by the model's own height, so
    // the drawn pet ends up 280 points tall.
    d.place.height = 280;
    s.stage->apply(d);
    EXPECT_EQ(s.stage->character().height(), 280);
    EXPECT_NEAR(s.stage->nodes().fit().scale().y, 280 / s.stage->body().modelHeight(), 1e-3);
}

TEST(StageApply, AnUnchangedOutfitListIsNotWorkedOutAgain) {
    Applied s;
    FrameDescription d = standing();
    d.outfits = {"crown"};
    s.stage->apply(d);
    // Fatal on a wrong count, since the next lines index the first entry.
    ASSERT_EQ(s.stage->outfits().wornAsked().size(), 1u);
    EXPECT_EQ(s.stage->outfits().wornAsked()[0].model, "assets/wear/crown.glb");
    EXPECT_EQ(s.stage->outfits().wornAsked()[0].mount, "head");
    EXPECT_EQ(s.stage->outfits().wornAsked()[0].fit.size(), 16u);
    // Applying the same list again must not add a second crown.
    s.stage->apply(d);
    EXPECT_EQ(s.stage->outfits().wornAsked().size(), 1u);
    d.outfits = {};
    s.stage->apply(d);
    EXPECT_TRUE(s.stage->outfits().wornAsked().empty());
}

TEST(StageApply, TwoRecordsBeforeADrawHandOverOneEffectsFrame) {
    Applied s;
    auto recorder = std::make_unique<Recorder>();
    // The stage takes ownership below, so the pointer is fetched before the move. It stays valid
    // while the stage keeps this layer.
    Recorder* seen = recorder.get();
    s.stage->setEffects(std::move(recorder));
    s.stage->advance(0); // hands over what the load left
    seen->taken.clear();
    FrameDescription a = standing(), b = standing();
    a.dt = 0.016;
    b.dt = 0.017;
    a.effects.emplace_back("hearts", 1, 2);
    b.effects.emplace_back("stars", 3, 4);
    // Applying only queues. The second record joins the first: the times add up, 0.016 + 0.017 =
    // 0.033, and the effects follow in order. Keeping just the last record would lose the hearts.
    s.stage->apply(a);
    s.stage->apply(b);
    ASSERT_TRUE(s.stage->effectsFeed().queued());
    s.stage->advance(0.01);
    ASSERT_EQ(seen->taken.size(), 1u);
    EXPECT_DOUBLE_EQ(seen->taken[0].dt, 0.033);
    ASSERT_EQ(seen->taken[0].effects.size(), 2u);
    EXPECT_EQ(seen->taken[0].effects[0].kind, "hearts");
    EXPECT_EQ(seen->taken[0].effects[1].kind, "stars");
    EXPECT_FALSE(s.stage->effectsFeed().queued());
    s.stage->advance(0.01);
    EXPECT_EQ(seen->taken.size(), 1u) << "a step without a record hands nothing over";
}

TEST(StageApply, TheHandOverFindsTheParcelAndTheBurningPrey) {
    Applied s;
    auto recorder = std::make_unique<Recorder>();
    Recorder* seen = recorder.get();
    s.stage->setEffects(std::move(recorder));
    FrameDescription d = standing();
    // The record itself names no parcel, so the hand-over takes the name from this prop's model,
    // "gift".
    d.props.push_back(Prop("parcel", "gift", 0, 0, 0, 10, std::nullopt, "parcel"));
    d.props.push_back(Prop("prey", "sheep", 0, 0, 0, 10, std::nullopt, "prey",
                           FrameDescription::Numbers{{"burn", 0.06}, {"shown", 1}}));
    s.stage->apply(d);
    // A step of zero length is enough to hand the queued record over.
    s.stage->advance(0);
    ASSERT_FALSE(seen->taken.empty());
    EXPECT_EQ(seen->taken.back().parcel, std::optional<std::string>("gift"));
    EXPECT_TRUE(seen->burning);

    // A parcel named by the record wins over the prop, which is still there.
    d.parcel = "named";
    // The prey was pushed last, so back() is the prey. Its burn share stays, but "shown" is gone,
    // which alone puts the fire out.
    d.props.back().numbers = FrameDescription::Numbers{{"burn", 0.06}};
    s.stage->apply(d);
    s.stage->advance(0);
    EXPECT_EQ(seen->taken.back().parcel, std::optional<std::string>("named"));
    EXPECT_FALSE(seen->burning) << "a prey not shown does not burn";
}

TEST(StageApply, ShowAsksTheFrameRateOfTheState) {
    // Stepped lowers the rate of a visible pet: 30 to 0 asleep, 30 to 5 idle, 45 to 30 active.
    // Hidden and asleepIdle ask for no frames at all.
    const struct {
        PetState state;
        bool stepped;
        int rate;
    } cases[] = {{PetState::hidden, false, 0},       {PetState::asleepIdle, false, 0}, {PetState::asleepPresent, false, 30},
                 {PetState::asleepPresent, true, 0}, {PetState::idle, false, 30},      {PetState::idle, true, 5},
                 {PetState::active, false, 45},      {PetState::active, true, 30}};
    for (const auto& c : cases) {
        // A fresh stage for each case, so no rate carries over from the state before.
        Applied s;
        s.stage->show(c.state, c.stepped);
        EXPECT_EQ(s.stage->framesPerSecond(), c.rate);
    }
}

TEST(StageApply, WithoutTheEngineTheStateSendsThePetToSleep) {
    Applied s;
    s.stage->show(PetState::asleepIdle, false);
    EXPECT_TRUE(s.stage->character().player()->asleep());
    // Wakes the pet again, so that the last check starts from an awake one and would catch the
    // state putting it to sleep.
    s.stage->show(PetState::active, false);
    EXPECT_FALSE(s.stage->character().player()->asleep());
    s.stage->brainDriven = true;
    s.stage->show(PetState::asleepIdle, false);
    EXPECT_FALSE(s.stage->character().player()->asleep()) << "the brain decides when a brain-driven pet sleeps";
}

} // namespace
} // namespace pelorix::testing
