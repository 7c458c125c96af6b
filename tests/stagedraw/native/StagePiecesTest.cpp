// The native stage's small pieces on their own: the view framing while a window is dragged, the body
// cues a frame gives, the effects feed's parcel and burn, the prop catalogue's kinds, and when a frame
// may show the last one again.
#include "native/BodyCues.h"
#include "native/EffectsFeed.h"
#include "native/FrameHold.h"
#include "native/NativeProps.h"
#include "native/ViewFraming.h"
#include "native/propkinds/PropKind.h"
#include "props/Furniture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace pelorix::testing {
namespace {

using native::Rect;
using Prop = FrameDescription::Prop;
using Numbers = FrameDescription::Numbers;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Prop cueProp(std::string id, std::optional<std::string> kind, Numbers numbers, std::string model = "") {
    return Prop(std::move(id), std::move(model), 0, 0, 0, 100, std::nullopt, std::move(kind), std::move(numbers));
}

TEST(ViewFraming, ADraggedWindowKeepsItsViewUntilItLeavesIt) {
    native::ViewFraming f;
    f.setPage(WorldRect{0, 0, 1000, 800});
    const Rect first = f.frame({100.3, 50.2, 200, 100}, 0, 2);
    // Laid on whole pixels, a pixel larger than the window.
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 50);
    EXPECT_EQ(first.width, 200.5);
    EXPECT_EQ(first.height, 100.5);
    f.setView(first);
    // A nudge inside the view while moving keeps it and lays the window anew inside it.
    const Rect moved = f.frame({100.4, 50.2, 200, 100}, 0.1, 2);
    EXPECT_EQ(moved, first);
    EXPECT_NEAR(f.laid().inView.x, 0.4, 1e-9);
    // Out of the view, a new view is laid about the window.
    const Rect away = f.frame({300, 50.2, 200, 100}, 0.2, 2);
    EXPECT_EQ(away.x, 300);
    EXPECT_NE(away, first);
}

TEST(ViewFraming, AViewMuchLargerThanTheStillWindowIsLaidAgain) {
    native::ViewFraming f;
    f.setPage(WorldRect{0, 0, 1000, 800});
    f.setView({0, 0, 400, 300});
    // The window has not moved for a while: a view far larger than it is not kept.
    const Rect laid = f.frame({10, 10, 200, 100}, 5, 1);
    EXPECT_EQ(laid, (Rect{10, 10, 201, 101}));
    // A view only a pixel larger is kept.
    f.setView(laid);
    EXPECT_EQ(f.frame({10, 10, 200, 100}, 10, 1), laid);
}

TEST(ViewFraming, TheWindowRectNeedsBothPageAndCorner) {
    native::ViewFraming f;
    EXPECT_FALSE(f.windowRect({200, 100}));
    f.setCorner({50, 600});
    EXPECT_FALSE(f.windowRect({200, 100})) << "no page yet";
    f.setPage(WorldRect{0, 0, 1000, 800});
    // World y runs down from the page's top; page y runs up from its bottom.
    EXPECT_EQ(f.windowRect({200, 100}), (Rect{50, 100, 200, 100}));
    EXPECT_EQ(f.toWorld({50, 100, 200, 100}, 100), (WorldRect{50, 600, 200, 100}));
}

TEST(BodyCues, AChoreLaysTheBodyAsTheRigCan) {
    struct Case {
        Numbers numbers;
        bool bellyBones;
        double laid, lying, belly, edging;
    };
    const Case cases[] = {
        // A body laying itself lies on its belly when it can, else on its side.
        {{{"pet.lie", 0.5}, {"pet.lieSelf", 1}}, true, 0, 0, 0.5, 0},
        {{{"pet.lie", 0.5}, {"pet.lieSelf", 1}}, false, 0.5, 0, 0, 0},
        // Laid by the prop, the lie bends the neck and the laid share turns the body.
        {{{"pet.lie", 2}, {"pet.laid", 0.25}}, true, 0.25, 1, 0, 0},
        // Edging needs the lying bones; no number reads as none.
        {{{"pet.edge", 0.7}}, true, 0, 0, 0, 0.7},
        {{{"pet.edge", 0.7}}, false, 0, 0, 0, 0},
        {{{"pet.lie", nan}, {"pet.edge", nan}}, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FrameDescription d;
        d.props.push_back(cueProp("chore", "bed", c.numbers));
        const native::BodyCues cues = native::BodyCues::read(d, c.bellyBones);
        ASSERT_TRUE(cues.chore);
        EXPECT_DOUBLE_EQ(cues.chore->laid, c.laid) << c.bellyBones;
        EXPECT_DOUBLE_EQ(cues.lying, c.lying);
        EXPECT_DOUBLE_EQ(cues.belly, c.belly);
        EXPECT_DOUBLE_EQ(cues.edging, c.edging);
    }
}

TEST(BodyCues, FaultyChoreNumbersAreBounded) {
    FrameDescription d;
    d.props.push_back(cueProp("chore", "bed", {{"pet.before", 1e9}, {"pet.scale", 1e9}, {"pet.eyesShut", 1}}));
    native::BodyCues cues = native::BodyCues::read(d, true);
    EXPECT_EQ(cues.chore->before, 10);
    EXPECT_EQ(cues.chore->scale, 100);
    EXPECT_EQ(cues.eyesShut, 1);
    d.props[0].numbers = Numbers{{"pet.scale", -2}};
    EXPECT_EQ(native::BodyCues::read(d, true).chore->scale, 1);
    d.props[0].numbers = Numbers{{"pet.scale", nan}};
    EXPECT_EQ(native::BodyCues::read(d, true).chore->scale, 1);
}

TEST(BodyCues, TheChoreShowsOrHidesTheBodyOverTheFrame) {
    FrameDescription d;
    d.hidden = true;
    EXPECT_FALSE(native::BodyCues::read(d, false).shown);
    EXPECT_FALSE(native::BodyCues::read(d, false).chore);
    d.props.push_back(cueProp("chore", "bath", {{"pet.shown", 1}}));
    EXPECT_TRUE(native::BodyCues::read(d, false).shown);
    d.hidden = false;
    d.props[0].numbers = Numbers{{"pet.shown", 0}};
    EXPECT_FALSE(native::BodyCues::read(d, false).shown);
}

TEST(BodyCues, TheLadderAndTheFloorReadAsNumbers) {
    FrameDescription d;
    d.place.floor = 1e9;
    d.props.push_back(cueProp("rope", "ladder", {{"turn", 0.5}, {"tip", nan}, {"clock", 0.3}}));
    const native::BodyCues cues = native::BodyCues::read(d, false);
    EXPECT_EQ(cues.ladderTurn, 0.5);
    EXPECT_EQ(cues.ladderTip, 0);
    EXPECT_EQ(cues.alarmShare, 0.3);
    EXPECT_EQ(cues.floorLine, 1e6);
    d.place.floor = nan;
    EXPECT_FALSE(native::BodyCues::read(d, false).floorLine);
}

TEST(EffectsFeed, FramesMergeUntilTaken) {
    native::EffectsFeed feed;
    EXPECT_FALSE(feed.take());
    FrameDescription a, b;
    a.dt = 0.5;
    b.dt = 0.25;
    a.effects.emplace_back("hearts", 1, 2);
    b.effects.emplace_back("stars", 3, 4);
    feed.queue(a);
    feed.queue(b);
    const auto taken = feed.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->dt, 0.75);
    ASSERT_EQ(taken->effects.size(), 2u);
    EXPECT_EQ(taken->effects[1].kind, "stars");
    EXPECT_FALSE(feed.queued());
}

TEST(EffectsFeed, TheParcelAndThePreysBurnComeFromTheProps) {
    FrameDescription d;
    EXPECT_FALSE(native::EffectsFeed::parcelOf(d));
    d.props.push_back(cueProp("box", "parcel", {}, "gift"));
    EXPECT_EQ(native::EffectsFeed::parcelOf(d), "gift");
    d.parcel = "own";
    EXPECT_EQ(native::EffectsFeed::parcelOf(d), "own");

    struct Case {
        Numbers numbers;
        bool burning;
    };
    const Case cases[] = {
        {{{"burn", 0.5}, {"shown", 1}}, true},
        {{{"burn", 0.01}, {"shown", 1}}, false},
        {{{"burn", 0.5}, {"shown", 1}, {"eaten", 0.9}}, false},
        {{{"burn", 0.5}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(native::EffectsFeed::preyBurning({cueProp("prey", "prey", c.numbers)}), c.burning);
}

TEST(PropCatalogue, EveryKindTheHolderShowsHasAnEntryOfItsSource) {
    using Source = propkinds::PropKind::Source;
    for (const auto& kind : Furniture::modelled()) {
        ASSERT_TRUE(propkinds::kindNamed(kind)) << kind;
        EXPECT_EQ(propkinds::kindNamed(kind)->source(), Source::model) << kind;
    }
    for (const auto& kind : NativeProps::coded()) {
        ASSERT_TRUE(propkinds::kindNamed(kind)) << kind;
        EXPECT_EQ(propkinds::kindNamed(kind)->source(), kind == "ladder" ? Source::model : Source::code) << kind;
    }
    for (const auto& kind : NativeProps::characterKinds())
        EXPECT_EQ(propkinds::kindNamed(kind)->source(), Source::figure) << kind;
    EXPECT_FALSE(propkinds::kindNamed("parcel"));
    EXPECT_FALSE(propkinds::kindNamed(""));
}

// Without a model to sample, only an unseen pet's frame can be held: then its props and whether it is
// hidden decide, and neither its clip nor its moving lids matter.
TEST(FrameHold, TheLastFrameIsShownAgainOnlyWhileNothingAsksForANewOne) {
    struct Case {
        const char* what;
        std::function<void(FrameDescription&)> change;
        native::MayHold may{true, true};
        bool selfMoving = false;
        bool partsMoving = false;
        native::Size size{240, 200};
        bool held = false;
    };
    const auto same = [](FrameDescription&) {};
    const std::vector<Case> cases = {
        {"the same record later, looking elsewhere",
         [](FrameDescription& d) {
             d.time = 9;
             d.dt = 0.5;
             d.look = FrameDescription::Look{0.3, 0.1};
         },
         {true, true}, false, false, {240, 200}, true},
        {"a clip while unseen", [](FrameDescription& d) { d.clip = FrameDescription::ClipRequest{}; }, {true, true},
         false, false, {240, 200}, true},
        {"lids or worn items moving while unseen", same, {true, true}, false, true, {240, 200}, true},
        {"the brain forbids holding", same, {false, true}, false, false, {240, 200}, false},
        {"an effect or a prop moves by itself", same, {true, true}, true, false, {240, 200}, false},
        {"the window was resized", same, {true, true}, false, false, {300, 200}, false},
        {"the pet walks", [](FrameDescription& d) { d.place.walking = true; }, {true, true}, false, false, {240, 200}, false},
        {"a bubble shows", [](FrameDescription& d) { d.bubble = FrameDescription::Bubble{}; }, {true, true}, false, false,
         {240, 200}, false},
        {"a prop changed while unseen", [](FrameDescription& d) { d.props.clear(); }, {true, true}, false, false,
         {240, 200}, false},
        {"the pet was hidden while unseen", [](FrameDescription& d) { d.hidden = true; }, {true, true}, false, false,
         {240, 200}, false},
        {"a seen pet with no skin to compare", same, {true, false}, false, false, {240, 200}, false},
    };
    for (const Case& c : cases) {
        FrameDescription drawn;
        drawn.time = 1;
        drawn.props = {cueProp("bed", "bed", {})};
        native::FrameHold hold;
        hold.applied(drawn);
        hold.mark(nullptr, nullptr, {240, 200});
        FrameDescription now = drawn;
        c.change(now);
        hold.applied(now);
        const bool held = hold.holds(c.may, c.size, 1, [&c] { return c.selfMoving; }, c.partsMoving, nullptr, nullptr);
        EXPECT_EQ(held, c.held) << c.what;
    }

    // The bubble drawn still shows: nothing new to draw, seen or not.
    for (const native::MayHold may : {native::MayHold{true, true}, native::MayHold{true, false}}) {
        FrameDescription drawn;
        drawn.bubble = FrameDescription::Bubble("Hello", false, false, 100, 40, 0, 40, 0);
        native::FrameHold hold;
        hold.applied(drawn);
        hold.mark(nullptr, nullptr, {240, 200});
        hold.applied(drawn);
        if (may.unseen) {
            EXPECT_TRUE(hold.holds(may, {240, 200}, 1, [] { return false; }, false, nullptr, nullptr));
        }
        FrameDescription moved = drawn;
        moved.bubble->top = 60;
        hold.applied(moved);
        EXPECT_FALSE(hold.holds(may, {240, 200}, 1, [] { return false; }, false, nullptr, nullptr)) << "a moved bubble";
    }
}

// A frame whose scene would be held but whose effects changed draws only the effects again (over the
// kept scene); anything that changes the scene itself draws everything.
TEST(FrameHold, EffectsAloneAskOnlyForTheOverlays) {
    using Redraw = native::FrameHold::Redraw;
    struct Case {
        const char* what;
        std::function<void(FrameDescription&)> change;
        bool effectsMove = false;
        bool propsMove = false;
        native::MayHold may{true, true};
        Redraw redraw = Redraw::nothing;
    };
    const auto same = [](FrameDescription&) {};
    const auto command = [](FrameDescription& d) { d.effects = {FrameDescription::Effect("heart", 10, 20)}; };
    const std::vector<Case> cases = {
        {"nothing changed", same},
        {"the effects move", same, true, false, {true, true}, Redraw::overlays},
        {"a new effect is asked", command, false, false, {true, true}, Redraw::overlays},
        {"a new effect is asked and a prop moves", command, false, true, {true, true}, Redraw::everything},
        {"the effects move and a prop moves", same, true, true, {true, true}, Redraw::everything},
        {"the effects move and the brain forbids holding", same, true, false, {false, true}, Redraw::everything},
        {"the effects move and a bubble shows", [](FrameDescription& d) { d.bubble = FrameDescription::Bubble{}; },
         true, false, {true, true}, Redraw::everything},
        {"the effects move and the pet walks", [](FrameDescription& d) { d.place.walking = true; }, true, false,
         {true, true}, Redraw::everything},
        {"the effects move and a prop was taken away", [](FrameDescription& d) { d.props.clear(); }, true, false,
         {true, true}, Redraw::everything},
        {"the effects move beside a seen pet with no skin to compare", same, true, false, {true, false},
         Redraw::everything},
    };
    for (const Case& c : cases) {
        FrameDescription drawn;
        drawn.time = 1;
        drawn.props = {cueProp("bed", "bed", {})};
        // The drawn frame asked for an effect of its own: that one is not asked again.
        drawn.effects = {FrameDescription::Effect("spark", 1, 2)};
        native::FrameHold hold;
        hold.applied(drawn);
        hold.mark(nullptr, nullptr, {240, 200});
        FrameDescription now = drawn;
        now.effects.clear();
        c.change(now);
        hold.applied(now);
        native::FrameHold::Moving moving;
        moving.props = [&c] { return c.propsMove; };
        moving.effects = [&c] { return c.effectsMove; };
        EXPECT_EQ(hold.redraw(c.may, {240, 200}, 1, moving, nullptr, nullptr), c.redraw) << c.what;
    }
}

TEST(FrameHold, NothingIsHeldBeforeAFrameWasDrawn) {
    FrameDescription d;
    native::FrameHold hold;
    hold.applied(d);
    const auto still = [] { return false; };
    EXPECT_FALSE(hold.holds({true, true}, {240, 200}, 1, still, false, nullptr, nullptr));
    hold.mark(nullptr, nullptr, {240, 200});
    EXPECT_TRUE(hold.holds({true, true}, {240, 200}, 1, still, false, nullptr, nullptr));
}

} // namespace
} // namespace pelorix::testing
