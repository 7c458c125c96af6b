// The stage-up show on a scripted desktop: its timeline with and without a swap, an early ready, a
// hide in the middle, reduced motion, and the overlay's own limits and effects.
#include "Support.h"

#include <gtest/gtest.h>

#include <numbers>

namespace pelorix {
namespace {

using test::DrawLog;
using test::FakeChannel;
using test::FakeDesktop;
using test::FakeMaker;
using test::TempFolder;

// The pet is declared after the desktop, maker and options it is built on, so it is destroyed
// first, while its timers can still take themselves off the desktop's list.
struct ShowRig {
    TempFolder folder;
    FakeDesktop desktop;
    FakeMaker maker;
    LaunchOptions options;
    std::unique_ptr<PetController> pet;
    int swaps = 0;

    // The folder must be set before the pet is made and started. The hello and the first ready
    // bring the brain link up; the texts sent so far are then cleared, so phases() holds what the
    // show sends.
    ShowRig() {
        options.mode = LaunchOptions::Mode::show;
        desktop.folder = folder.path;
        pet = PetProbe::make(options, 1.0, true, desktop, maker);
        std::optional<bool> started;
        pet->start([&](bool s) { started = s; });
        PetProbe(*pet).received({StageMessage::Hello{1, "r1"}});
        PetProbe(*pet).received({StageReady{}});
        brain().sent.clear();
    }
    FakeChannel& brain() { return *maker.lastBrain; }
    std::vector<std::string> phases() { return brain().of("levelup"); }
    // Without a swap the controller gets an empty function, which is how it knows that the
    // character stays the same.
    void play(bool swap, bool reduced = false) {
        pet->playStageShow("fox", reduced, swap ? std::function<void()>([this] { ++swaps; }) : nullptr);
    }
    // Needs at least one overlay to have been made, as back() on an empty list is undefined. The
    // log outlives its drawing, so it can be read after the show has closed.
    DrawLog& drawn() { return *desktop.drawings.back(); }
    // Recognises an explosion by the birth rate 700 of its first cell. The blast at the swap adds
    // three such emitters and each firework that bursts adds one.
    std::size_t explosions() {
        std::size_t n = 0;
        for (const auto& e : drawn().emitters)
            if (!e.cells.empty() && e.cells[0].birthRate == 700) ++n;
        return n;
    }
    // Counts each sound the desktop was asked for, of either kind, so it suits only runs in which
    // the applause is the one sound.
    std::size_t applause() { return desktop.sounds.size(); }
};

const std::string glowText = "{\"t\":\"levelup\",\"phase\":\"glow\"}";
const std::string arriveText = "{\"t\":\"levelup\",\"phase\":\"arrive\"}";

// The advances stop just before or just after each due moment, and the trailing notes give the
// time since the start. The glow leads to the blast between 1.64 and 1.66 and to the swap by 1.81.
// The arrival follows by 3.01, the applause by 3.26, the fade by 8.66 and the close by 9.86.
TEST(StageUpShow, AFullShowWithASwapRunsItsTimeline) {
    ShowRig rig;
    rig.play(true);
    ASSERT_TRUE(PetProbe(*rig.pet).stageShow());
    EXPECT_EQ(rig.phases(), std::vector<std::string>{glowText});
    ASSERT_EQ(rig.drawn().emitters.size(), 1u); // the glow
    // A running show blocks the next one.
    EXPECT_FALSE(rig.pet->canShowStage(StageShow::Moment::reached));
    rig.desktop.advance(1.64);
    EXPECT_EQ(rig.explosions(), 0u);
    rig.desktop.advance(0.02);
    EXPECT_EQ(rig.explosions(), 3u);
    EXPECT_EQ(rig.swaps, 0);
    rig.desktop.advance(0.15); // 1.81
    EXPECT_EQ(rig.swaps, 1);
    EXPECT_TRUE(PetProbe(*rig.pet).stageShow()->awaiting());
    rig.desktop.advance(1.2); // 3.01: arrival without a ready
    EXPECT_EQ(rig.phases(), (std::vector<std::string>{glowText, arriveText}));
    rig.desktop.advance(0.1); // 3.11
    EXPECT_EQ(rig.drawn().emitters.size(), 1u + 3u + 4u); // rain, pop and two cannons
    EXPECT_EQ(rig.applause(), 0u);
    rig.desktop.advance(0.15); // 3.26
    EXPECT_EQ(rig.applause(), 1u);
    rig.desktop.advance(4.6); // 7.86
    EXPECT_EQ(rig.drawn().rockets.size(), 9u);
    EXPECT_TRUE(rig.drawn().fades.empty());
    rig.desktop.advance(0.8); // 8.66
    EXPECT_EQ(rig.drawn().fades, std::vector<double>{1.2});
    // Three explosions from the blast and one for each of the nine rockets, so all of them have
    // burst by the time the fade begins.
    EXPECT_EQ(rig.explosions(), 3u + 9u);
    EXPECT_FALSE(rig.drawn().closed);
    rig.desktop.advance(1.2); // 9.86
    EXPECT_TRUE(rig.drawn().closed);
    EXPECT_EQ(PetProbe(*rig.pet).stageShow(), nullptr);
    EXPECT_EQ(rig.swaps, 1);
}

// The ready comes at 2.21, while the show awaits the new stage, and takes the place of the wait
// that would end by 3.01. Advancing past that moment must not send a second arrival, so the phases
// stay at two.
TEST(StageUpShow, AStageReadyAfterTheSwapArrivesAtOnce) {
    ShowRig rig;
    rig.play(true);
    rig.desktop.advance(1.81);
    rig.desktop.advance(0.4);
    PetProbe(*rig.pet).received({StageReady{}});
    EXPECT_EQ(rig.brain().of("levelup").back(), arriveText);
    EXPECT_TRUE(PetProbe(*rig.pet).stageShow()->arrived());
    rig.desktop.advance(1.0); // past the swap wait
    EXPECT_EQ(rig.phases().size(), 2u);
    // The fade counts from the early arrival: the overlay closes 2.2 + 5.6 + 1.2 s after the start.
    rig.desktop.advance(5.6 + 1.2 - 1.0 + 0.01);
    EXPECT_TRUE(rig.drawn().closed);
}

TEST(StageUpShow, HidingThePetMidGlowEndsTheShowAndStillSwaps) {
    ShowRig rig;
    int ends = 0;
    rig.play(true);
    // The handler already set is kept and called from the new one, because the controller relies
    // on it to let the show go. The pointer must not be used after the pet is hidden, when
    // stageShow() gives null.
    auto* show = PetProbe(*rig.pet).stageShow();
    auto before = show->onEnd;
    show->onEnd = [&ends, before] {
        ++ends;
        before();
    };
    // One second in, neither the blast nor the swap has happened. Hiding must therefore make the
    // swap itself, or the pet would keep its old character.
    rig.desktop.advance(1.0);
    rig.pet->show(false);
    EXPECT_EQ(rig.swaps, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(rig.drawn().closed);
    // Runs well past the full length, so that actions the ended show had queued come due. They
    // must add no second end, swap, rocket or sound.
    rig.desktop.advance(12);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(rig.swaps, 1);
    EXPECT_EQ(rig.drawn().emitters.size(), 1u);
    EXPECT_TRUE(rig.drawn().rockets.empty());
    EXPECT_EQ(rig.applause(), 0u);
    EXPECT_EQ(rig.phases(), std::vector<std::string>{glowText});
    EXPECT_EQ(PetProbe(*rig.pet).stageShow(), nullptr);
    // A second show while one runs swaps at once and draws nothing more.
    rig.pet->show(true);
    rig.play(false);
    rig.play(true);
    EXPECT_EQ(rig.swaps, 2);
    EXPECT_EQ(rig.desktop.drawings.size(), 2u);
}

TEST(StageUpShow, ReducedMotionCalmsTheEffectsAndFiresNoFireworks) {
    ShowRig rig;
    rig.play(true, true);
    // Copied, because the emitters added later may move the vector's storage and leave a reference
    // dangling.
    const Emitter glow = rig.drawn().emitters.at(0);
    EXPECT_EQ(glow.rate, 1);
    EXPECT_EQ(glow.cells.at(0).velocity, 30);
    // At 3.2 the arrival has passed. Five emitters stand here against eight in the full show: the
    // glow, the three of the blast and the rain, with no pop and no cannons.
    rig.desktop.advance(3.2);
    ASSERT_EQ(rig.drawn().emitters.size(), 1u + 3u + 1u); // the rain alone
    const Emitter& rain = rig.drawn().emitters.back();
    EXPECT_EQ(rain.births, 0.8);
    EXPECT_EQ(rain.cells.at(0).birthRate, 3);
    rig.desktop.advance(7);
    EXPECT_TRUE(rig.drawn().rockets.empty());
    EXPECT_EQ(rig.applause(), 1u);
    EXPECT_TRUE(rig.drawn().closed);
}

// The arrive text goes out at the start, with no glow phase before it, but the overlay stays open
// until about 8.2 seconds.
TEST(StageUpShow, WithoutASwapTheStageGetsOnlyTheArrivalAtOnce) {
    ShowRig rig;
    rig.play(false);
    EXPECT_EQ(rig.phases(), std::vector<std::string>{arriveText});
    rig.desktop.advance(8.19);
    EXPECT_FALSE(rig.drawn().closed);
    rig.desktop.advance(0.02);
    EXPECT_TRUE(rig.drawn().closed);
}

// With canOverlay off the desktop makes no drawing and no log, so drawn() must not be called here.
// The swap, the applause and the end of the show have to come about without an overlay.
TEST(StageUpShow, ADesktopThatCannotDrawStillRunsTheShow) {
    ShowRig rig;
    rig.desktop.canOverlay = false;
    rig.play(true);
    rig.desktop.advance(10);
    EXPECT_EQ(rig.swaps, 1);
    EXPECT_EQ(rig.applause(), 1u);
    EXPECT_EQ(PetProbe(*rig.pet).stageShow(), nullptr);
}

// Drives an overlay without a desktop, with its own small scheduler. The scheduling lambdas
// capture this, so the rig must stay where it was built.
struct OverlayRig {
    std::vector<std::pair<double, std::function<void()>>> due;
    double now = 0;
    std::shared_ptr<DrawLog> log = std::make_shared<DrawLog>();
    std::unique_ptr<StageUpOverlay> overlay;
    int closes = 0;

    explicit OverlayRig(bool reduced = false) {
        overlay = std::make_unique<StageUpOverlay>(
            [this](double s, std::function<void()> f) { due.emplace_back(now + s, std::move(f)); },
            std::make_unique<test::FakeDrawing>(log), StageUpOverlay::palette("fox"), reduced, 10.5, 7);
        overlay->onClose = [this] { ++closes; };
    }
    // Jumps to the new time first and then runs what is due in the order it was queued, not by due
    // time. An action that queues another counts from the jumped time: in advance(1) from 0, one
    // due at 0.2 that asks for 0.5 more gets 1.5, so a chain needs several calls.
    void advance(double seconds) {
        now += seconds;
        for (bool fired = true; fired;) {
            fired = false;
            for (std::size_t i = 0; i < due.size(); ++i)
                if (due[i].first <= now) {
                    // Moved out and erased before the call, because the action may queue more and
                    // so shift the list. The scan then starts again from the front.
                    auto f = std::move(due[i].second);
                    due.erase(due.begin() + static_cast<std::ptrdiff_t>(i));
                    f();
                    fired = true;
                    break;
                }
        }
    }
};

TEST(StageUpOverlay, ClosesAtItsLimitOnceAndDrawsNothingAfter) {
    OverlayRig rig;
    rig.overlay->firework(0, 9);
    // Long enough for the rocket to be under way but not to burst. The close has to cancel the
    // burst, which is why the emitters stay empty after another second.
    rig.advance(0.3);
    rig.overlay->close(); // while the rocket climbs
    rig.overlay->close();
    rig.advance(1);
    EXPECT_EQ(rig.closes, 1);
    EXPECT_TRUE(rig.log->closed);
    EXPECT_TRUE(rig.log->emitters.empty());
    rig.overlay->confetti({10, 10});
    rig.overlay->glow({0, 0, 100, 100}, 1);
    EXPECT_TRUE(rig.log->emitters.empty());

    // A fresh overlay that is asked for nothing closes itself between 10.49 and 10.51, the 10.5
    // given to it by the rig.
    OverlayRig idle;
    idle.advance(10.49);
    EXPECT_EQ(idle.closes, 0);
    idle.advance(0.02);
    EXPECT_EQ(idle.closes, 1);
}

TEST(StageUpOverlay, EffectsSitWhereThePetIsAndCannonsFireFromTheCorners) {
    OverlayRig rig;
    // A 100-point pet whose window's bottom edge is 80 points above the screen's bottom.
    rig.overlay->glow({500, 900, 100, 100}, 1.8);
    const Emitter& glow = rig.log->emitters.at(0);
    EXPECT_DOUBLE_EQ(glow.at.x, 550);
    EXPECT_DOUBLE_EQ(glow.at.y, 80 + 20);
    EXPECT_DOUBLE_EQ(glow.width, 60);
    EXPECT_EQ(glow.cells.size(), 4u);
    EXPECT_DOUBLE_EQ(glow.births, 2.1);
    rig.advance(1.66);
    ASSERT_EQ(rig.log->emitters.size(), 4u);
    EXPECT_DOUBLE_EQ(rig.log->emitters[1].at.y, 80 + 45);
    // The trail is tinted halfway to white.
    EXPECT_EQ(rig.log->emitters[1].cells[0].children.at(0).color, 0xF4BC97u);
    // The point 955 downwards is 1080 - 955 = 125 upwards, where the pop appears at index 5. Index
    // 4 is the rain, 12 above the top edge, and index 6 a cannon aimed at 0.36 of a half turn, or
    // 64.8 degrees.
    rig.overlay->confetti({550, 955});
    ASSERT_EQ(rig.log->emitters.size(), 8u);
    EXPECT_DOUBLE_EQ(rig.log->emitters[5].at.y, 125);
    EXPECT_EQ(rig.log->emitters[5].cells.size(), 10u);
    EXPECT_NEAR(rig.log->emitters[6].cells[0].longitude, 0.36 * std::numbers::pi, 1e-12);
    EXPECT_DOUBLE_EQ(rig.log->emitters[6].cells[0].velocity, 1100);
    EXPECT_DOUBLE_EQ(rig.log->emitters[4].at.y, 1080 + 12);
}

// The match is a plain prefix with no word border, so "dragonfly" gets the dragon's colours.
// "afox" contains the name but does not begin with it, and gets another palette.
TEST(StageUpOverlay, PalettesGoByTheCharactersPrefix) {
    EXPECT_EQ(StageUpOverlay::palette("dragon_young").size(), 5u);
    EXPECT_EQ(StageUpOverlay::palette("dragon_young")[0], 0x2BA39Au);
    EXPECT_EQ(StageUpOverlay::palette("dragonfly")[0], 0x2BA39Au);
    // The overlay test's trail colour comes from this value, each channel averaged with 255 and
    // halves rounded up: E8 gives F4, 78 gives BC and 2E gives 97.
    EXPECT_EQ(StageUpOverlay::palette("fox_adult")[0], 0xE8782Eu);
    EXPECT_EQ(StageUpOverlay::palette("owl").size(), 4u);
    EXPECT_EQ(StageUpOverlay::palette("afox")[0], 0xF6C453u);
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

// Discarding closes the overlay and makes the pending swap once. The desktop still holds actions
// queued by the show, and running them for 12 seconds must change nothing.
TEST(StageUpShow, DiscardingThePetEndsItsShowAndKeepsTheSwap) {
    ShowRig rig;
    rig.play(true);
    rig.pet->discard();
    EXPECT_TRUE(rig.drawn().closed);
    EXPECT_EQ(rig.swaps, 1);
    rig.desktop.advance(12);
    EXPECT_EQ(rig.swaps, 1);
    EXPECT_EQ(rig.applause(), 0u);
}

} // namespace
} // namespace pelorix
