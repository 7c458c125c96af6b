// Drawing with an off-screen context: the frame loop, the hold rule, picking and reading back, windows
// of no size or of a huge size, and the brain link's "ready".
#include "gl/GlRenderer.h"
#include "gl/GlRenderer.h"
#include "native/NativeBrainLink.h"
#include "platform/JSONText.h"
#include "rig/PixelPick.h"
#include "StageSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

namespace pelorix::testing {
namespace {

FrameDescription standingAt(double feetX = 120) {
    FrameDescription d;
    d.dt = 1.0 / 60;
    d.place = FrameDescription::Place(feetX, 184, -1, 140, false);
    return d;
}

// A stage that draws the fox, each frame moved by `frame` (a fixed record unless changed).
struct Drawn : StageBench {
    FrameDescription frame = standingAt();
    bool ok = false;
    explicit Drawn(NativeStage::Size size = {240, 200}, double scale = 1) : StageBench(size, scale) {
        if (!draws()) return;
        ok = load() == NativeStage::Loaded::loaded;
        stage->onFrame = [this](double) { stage->apply(frame); };
    }
    void drawFor(double seconds, double fps = 60) {
        for (double t = 0; t < seconds - 1e-9; t += 1 / fps) {
            clock += 1 / fps;
            stage->draw(clock);
        }
    }
};

#define NEEDS_GL(bench)                                                                                     \
    if (!(bench).ok) GTEST_SKIP() << "no GL here"

TEST(StageDraw, TheFoxIsDrawnStandingOnItsFeet) {
    Drawn d({240, 200}, 2);
    NEEDS_GL(d);
    d.surface->keepFrames = true;
    d.stage->draw(0.1);
    ASSERT_EQ(d.surface->presented, 1);
    const draw::Image& image = d.surface->last;
    ASSERT_EQ(image.width, 480);
    ASSERT_EQ(image.height, 400);
    gl::PngCodec::write(pictures() / "fox-standing.png", image);
    // The corners stay clear; the feet stand on the row of the feet point.
    EXPECT_EQ(image.at(0, 0)[3], 0);
    EXPECT_EQ(image.at(479, 399)[3], 0);
    const auto feet = PixelPick::edges(image.pixels, 480, 2 * 184 - 4);
    ASSERT_TRUE(feet);
    EXPECT_LT(feet->left, 240);
    EXPECT_GT(feet->right, 240);
    EXPECT_FALSE(PixelPick::edges(image.pixels, 480, 2 * 184 + 4)) << "nothing below the feet";
}

TEST(StageDraw, NothingIsDrawnBeforeACharacterIsBuilt) {
    StageBench bench;
    if (!bench.draws()) GTEST_SKIP() << "no GL here";
    bool framed = false;
    bench.stage->onFrame = [&](double) { framed = true; };
    bench.stage->draw(1);
    EXPECT_FALSE(framed);
    EXPECT_EQ(bench.surface->begun, 0);
}

TEST(StageDraw, TimeNeverRunsBackwardAndALongGapIsATenthOfASecond) {
    Drawn d;
    NEEDS_GL(d);
    d.stage->draw(5);
    const double clock = d.stage->motion().clock;
    d.stage->draw(4);
    EXPECT_EQ(d.stage->lastFrame(), std::optional<double>(5));
    EXPECT_EQ(d.stage->motion().clock, clock);
    d.stage->draw(8);
    EXPECT_NEAR(d.stage->motion().clock, clock + 0.1, 1e-12);
}

TEST(StageDraw, TheFrameTimerRunsAtTheAskedRate) {
    StageBench bench;
    if (!bench.draws()) GTEST_SKIP() << "no GL here";
    bench.stage->setRate(60);
    EXPECT_FALSE(bench.surface->hasLink()) << "no timer before the view is in a window";
    bench.surface->window = true;
    bench.stage->setRate(60);
    EXPECT_EQ(bench.surface->running, (native::LinkRange{30, 60, 60}));
    bench.stage->walkRate = 24;
    bench.stage->setRate(60);
    EXPECT_EQ(bench.surface->running, (native::LinkRange{24, 24, 24}));
    bench.stage->show(PetState::idle, false);
    bench.stage->setRate(0);
    EXPECT_FALSE(bench.surface->running);
    EXPECT_EQ(bench.tasks.mainQueued(), 1u) << "a paused stage draws once on demand";
    bench.stage->drawSoon();
    EXPECT_EQ(bench.tasks.mainQueued(), 1u) << "demands are merged";
    bench.tasks.run();
    bench.stage->show(PetState::hidden, false);
    bench.stage->setRate(0);
    EXPECT_TRUE(bench.tasks.idle()) << "a hidden pet is not drawn on demand";
}

TEST(StageDraw, AnUnchangedRecordHoldsTheFrameAndAChangeDrawsIt) {
    Drawn d;
    NEEDS_GL(d);
    d.stage->brainDriven = true;
    d.drawFor(0.25);
    // The idling fox moves less than half a pixel from one frame to the next while the record stays.
    const auto drawn = d.stage->frames().drawn();
    const auto held = d.stage->frames().held();
    d.drawFor(0.1);
    EXPECT_GT(d.stage->frames().held(), held);

    d.frame = standingAt(100);
    d.drawFor(1.0 / 60);
    EXPECT_GT(d.stage->frames().drawn(), drawn) << "a moved pet is drawn";
    d.frame.place.walking = true;
    const auto walking = d.stage->frames().drawn();
    d.drawFor(0.1);
    EXPECT_EQ(d.stage->frames().drawn(), walking + 6) << "a walking pet is drawn every frame";

    d.frame.place.walking = false;
    d.stage->mayHold.allowed = false;
    const auto refused = d.stage->frames().drawn();
    d.drawFor(0.1);
    EXPECT_EQ(d.stage->frames().drawn(), refused + 6) << "the brain may forbid holding";
}

// The window system resizes the window after the picture for its new size went to it at the old size,
// and keeps that picture by its top left corner: the pet shows out of place, higher by as much as the
// window grew, until another picture is presented. A pet standing still would hold that picture.
TEST(StageDraw, AWindowTheWindowSystemResizedGetsItsPictureAgainThoughNothingMoved) {
    Drawn d;
    NEEDS_GL(d);
    d.stage->brainDriven = true;
    d.stage->show(PetState::idle, false);
    d.tasks.run();
    // The idling fox settles until its frames hold.
    int presented = -1;
    for (int i = 0; i < 30 && presented != d.surface->presented; ++i) {
        presented = d.surface->presented;
        d.drawFor(0.1);
    }
    ASSERT_EQ(d.surface->presented, presented) << "the idling fox's frames never held";
    ASSERT_TRUE(d.surface->resized);
    d.surface->resized();
    d.surface->resized();
    d.tasks.run();
    EXPECT_EQ(d.surface->presented, presented + 1);
    d.drawFor(0.1);
    EXPECT_EQ(d.surface->presented, presented + 1) << "then the frames hold again";
}

// A sleeping pet's breath is its only motion: drawn at half a pixel a step it would cost several full
// frames a second. It is drawn in steps a pixel shows plainly, and only while it lies asleep.
TEST(StageDraw, ASleepingPetIsDrawnInBreathStepsAndAWakingOneEveryFrame) {
    struct Case {
        double scale;
    };
    for (const Case c : {Case{1}, Case{2}}) {
        Drawn d({240, 200}, c.scale);
        NEEDS_GL(d);
        d.stage->brainDriven = true;
        d.frame.rest = FrameDescription::Rest::nap();
        d.stage->show(PetState::asleepPresent, false);
        d.drawFor(4, 30); // settled into sleep
        // Two breaths of 5.5 s at the sleeping pet's 30 frames a second.
        std::vector<std::vector<Vec3f>> shown;
        std::int64_t drawn = d.stage->frames().drawn();
        for (int i = 0; i < 330; ++i) {
            d.drawFor(1.0 / 30, 30);
            if (d.stage->frames().drawn() == drawn) continue;
            drawn = d.stage->frames().drawn();
            shown.push_back(d.stage->frames().points(d.stage->character().model(), d.stage->character().scene()));
        }
        const double steps = double(shown.size());
        EXPECT_GE(steps, 4) << "the breath shows as motion, scale " << c.scale;
        EXPECT_LE(steps / 11, 2.5) << "drawn frames a second, scale " << c.scale;
        // Every drawn step moved the body by about the sleeping step: none is a sub-pixel nudge.
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_GE(SkinSamples::moved(shown[i], &shown[i - 1]), native::FrameHold::sleepingStep(c.scale) * 0.99)
                << "step " << i << ", scale " << c.scale;

        // Woken and standing, the same slow motion is drawn at half a pixel a step again.
        d.frame.rest = FrameDescription::Rest::idle();
        d.stage->show(PetState::idle, false);
        d.drawFor(2, 30);
        const auto awake = d.stage->frames().drawn();
        d.drawFor(5, 30);
        EXPECT_GT(double(d.stage->frames().drawn() - awake) / 5, steps / 11) << "scale " << c.scale;
    }
}

// A sleeping pet's poses that ease by a hair each frame (as it settles when someone comes back) are
// drawn in the sleeping step like its breath, not every frame; a pose that moves the body at once is
// drawn at once, and awake every eased frame is drawn as before.
TEST(StageDraw, ASleepingPetsEasingPosesAreDrawnInItsSteps) {
    Drawn d;
    NEEDS_GL(d);
    d.stage->brainDriven = true;
    d.frame.rest = FrameDescription::Rest::nap();
    d.stage->show(PetState::asleepPresent, false);
    d.drawFor(4, 30);
    const auto ease = [&d](double seconds) {
        const auto scenes = d.stage->frames().scenes();
        for (int i = 0; i < int(seconds * 30); ++i) {
            d.frame.poses.headPitch += 0.0004;
            d.drawFor(1.0 / 30, 30);
        }
        return double(d.stage->frames().scenes() - scenes) / seconds;
    };
    EXPECT_LE(ease(1.5), 3) << "scenes a second asleep, the head easing";

    const auto before = d.stage->frames().scenes();
    d.frame.poses.headPitch += 0.4;
    d.drawFor(1.0 / 30, 30);
    EXPECT_EQ(d.stage->frames().scenes(), before + 1) << "the head lifted at once";

    d.frame.rest = FrameDescription::Rest::idle();
    d.stage->show(PetState::idle, false);
    d.drawFor(2, 30);
    EXPECT_GE(ease(1.5), 25) << "scenes a second awake, the head easing";
}

// A sleeping pet holds nearly every frame of its 30 a second. Its timer then ticks only at the
// letters' rate, back at the full rate for the frames after a scene (a pet settling in its sleep moves
// a few pixels a frame), and at the full rate as soon as the pet wakes.
TEST(StageDraw, ASleepingPetsTimerSlowsWhileItsFramesHold) {
    Drawn d;
    NEEDS_GL(d);
    d.surface->window = true;
    d.stage->brainDriven = true;
    d.frame.rest = FrameDescription::Rest::nap();
    d.stage->show(PetState::asleepPresent, false);
    d.drawFor(4, 30); // settled into sleep
    const auto asked = [&d] { return d.surface->running ? d.surface->running->preferred : 0.0; };
    EXPECT_EQ(asked(), native::FrameHold::sleepingEffectsRate);

    // Ticked as the timer asks, two breaths: the breath is still drawn in its steps.
    int ticks = 0;
    const auto scenes = d.stage->frames().scenes();
    for (double t = 0; t < 11; ++ticks) {
        ASSERT_GT(asked(), 0);
        t += 1 / asked();
        d.drawFor(1 / asked(), asked());
    }
    EXPECT_LE(ticks / 11.0, 16) << "ticks a second";
    EXPECT_GE(d.stage->frames().scenes() - scenes, 4) << "the breath shows as motion";

    // A move of the body is drawn at once, and the frames after it at the full rate.
    d.frame.poses.headPitch += 0.4;
    d.drawFor(0.1, 10);
    EXPECT_EQ(asked(), 30);
    d.drawFor(3.0 / 30, 30);
    EXPECT_EQ(asked(), native::FrameHold::sleepingEffectsRate);

    d.frame.rest = FrameDescription::Rest::idle();
    d.stage->show(PetState::idle, false);
    EXPECT_EQ(asked(), 30);
}

// Effects that never end, as the letters rising from a sleeping pet keep coming.
class EndlessEffects final : public native::EffectsLayer {
  public:
    void setLanguage(const std::string&) override {}
    void take(const FrameDescription&, native::Size) override {}
    bool active() const override { return true; }
    void burn(double, bool, std::optional<Vec3d>) override {}
    void drawOverlays(gl::GlRenderer&, native::PixelPoint, native::PixelSize) override {}
};

TEST(StageDraw, EffectsBesideASleepingPetAreDrawnAtTheSleepingRate) {
    Drawn d;
    NEEDS_GL(d);
    d.stage->brainDriven = true;
    d.stage->setEffects(std::make_unique<EndlessEffects>());
    d.frame.rest = FrameDescription::Rest::nap();
    d.stage->show(PetState::asleepPresent, false);
    d.drawFor(4, 30);
    auto before = d.stage->frames().drawn();
    const auto scenesBefore = d.stage->frames().scenes();
    d.drawFor(3, 30);
    const double asleep = double(d.stage->frames().drawn() - before) / 3;
    const double scenes = double(d.stage->frames().scenes() - scenesBefore) / 3;
    EXPECT_GE(asleep, native::FrameHold::sleepingEffectsRate - 1);
    // The breath's steps draw the scene (and the effects with it) on top of the effects' own frames.
    EXPECT_LE(asleep - scenes, native::FrameHold::sleepingEffectsRate + 0.5);
    EXPECT_LE(scenes, 2.5) << "the scene is drawn only for the breath's steps";

    // Awake, they are drawn every frame.
    d.frame.rest = FrameDescription::Rest::idle();
    d.stage->show(PetState::idle, false);
    d.drawFor(1, 30);
    before = d.stage->frames().drawn();
    d.drawFor(3, 30);
    EXPECT_EQ(d.stage->frames().drawn() - before, 90);
}

// Effects that draw one opaque square, a step further right each time, while they live.
class MovingSquare final : public native::EffectsLayer {
  public:
    static constexpr int side = 6, y = 12; // GL pixels, rows from the bottom
    bool live = true;
    int x = 0; // where the last square was drawn

    void setLanguage(const std::string&) override {}
    void take(const FrameDescription&, native::Size) override {}
    bool active() const override { return live; }
    void burn(double, bool, std::optional<Vec3d>) override {}
    void drawOverlays(gl::GlRenderer& renderer, native::PixelPoint, native::PixelSize) override {
        if (!live) return;
        x = x + 2 * side > renderer.width() - side ? 0 : x + 2 * side;
        renderer.drawOver([this](const Mat4f&) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, side, side);
            glClearColor(1, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            return true;
        });
    }
};

// A brain-driven stage keeping its frames, with a moving square as its effects.
MovingSquare& movingSquareOver(Drawn& d) {
    d.stage->brainDriven = true;
    d.surface->keepFrames = true;
    auto made = std::make_unique<MovingSquare>();
    MovingSquare& square = *made;
    d.stage->setEffects(std::move(made));
    return square;
}

// An awake pet standing still holds its frames too: its timer slows while they hold, and comes back
// to the full rate with the first frame drawn (a move).
TEST(StageDraw, AnAwakePetsTimerSlowsWhileItsFramesHold) {
    Drawn d;
    NEEDS_GL(d);
    d.surface->window = true;
    d.stage->brainDriven = true;
    d.stage->show(PetState::idle, false);
    const auto asked = [&d] { return d.surface->running ? d.surface->running->preferred : 0.0; };
    ASSERT_EQ(asked(), 30);
    const auto slows = [&] {
        for (int i = 0; i < 120; ++i) {
            d.drawFor(1.0 / 30, 30);
            if (asked() == native::FrameHold::stillAwakeRate) return true;
        }
        return false;
    };
    ASSERT_TRUE(slows()) << "the idling fox's frames never held";
    d.frame = standingAt(100);
    d.drawFor(1.0 / 30, 30);
    EXPECT_EQ(asked(), 30) << "a pet that moved is drawn at the full rate";
}

// The pixels of two presented frames that differ, but for those within `margin` of the squares at
// the given columns (the smoothing pass spreads a square's edge a few pixels).
int differing(const draw::Image& a, const draw::Image& b, std::initializer_list<int> squares, int margin = 4) {
    if (a.width != b.width || a.height != b.height) return -1;
    int out = 0;
    for (int row = 0; row < a.height; ++row)
        for (int col = 0; col < a.width; ++col) {
            const int glRow = a.height - 1 - row;
            bool near = false;
            for (int x : squares)
                near = near || (col >= x - margin && col < x + MovingSquare::side + margin &&
                                glRow >= MovingSquare::y - margin && glRow < MovingSquare::y + MovingSquare::side + margin);
            if (near) continue;
            const std::size_t at = (std::size_t(row) * std::size_t(a.width) + std::size_t(col)) * 4;
            if (!std::equal(a.pixels.begin() + std::ptrdiff_t(at), a.pixels.begin() + std::ptrdiff_t(at + 4),
                            b.pixels.begin() + std::ptrdiff_t(at)))
                ++out;
        }
    return out;
}

bool squareAt(const draw::Image& image, int x) {
    const int col = x + MovingSquare::side / 2, row = image.height - 1 - (MovingSquare::y + MovingSquare::side / 2);
    const std::size_t at = (std::size_t(row) * std::size_t(image.width) + std::size_t(col)) * 4;
    return image.pixels[at] == 255 && image.pixels[at + 1] == 0 && image.pixels[at + 2] == 255 &&
           image.pixels[at + 3] == 255;
}

// Between the breath's steps only the effects change: they are drawn again over the scene as last
// drawn, which is not drawn again. Each such frame shows that scene exactly, the effects where they
// are now and nowhere they were, and effects that end are drawn away.
TEST(StageDraw, EffectsAloneAreDrawnOverTheSceneLastDrawn) {
    Drawn d;
    NEEDS_GL(d);
    MovingSquare& square = movingSquareOver(d);
    d.frame.rest = FrameDescription::Rest::nap();
    d.stage->show(PetState::asleepPresent, false);
    d.drawFor(4, 30);

    draw::Image scene;
    int sceneSquare = -1, previousSquare = -1, overlays = 0;
    auto drawn = d.stage->frames().drawn(), scenes = d.stage->frames().scenes();
    const auto scenesAtStart = scenes;
    for (int i = 0; i < 90; ++i) {
        d.drawFor(1.0 / 30, 30);
        if (d.stage->frames().drawn() == drawn) continue;
        drawn = d.stage->frames().drawn();
        const draw::Image& shown = d.surface->last;
        ASSERT_TRUE(squareAt(shown, square.x)) << "frame " << i;
        if (d.stage->frames().scenes() != scenes) {
            scenes = d.stage->frames().scenes();
            scene = shown;
            sceneSquare = square.x;
        } else if (sceneSquare >= 0) {
            ++overlays;
            EXPECT_EQ(differing(shown, scene, {sceneSquare, square.x}), 0) << "frame " << i;
            if (previousSquare != square.x) {
                EXPECT_FALSE(squareAt(shown, previousSquare)) << "frame " << i;
            }
        }
        previousSquare = square.x;
    }
    EXPECT_GE(overlays, 15) << "frames of effects alone in 3 s";
    EXPECT_LE(d.stage->frames().scenes() - scenesAtStart, 8) << "scenes drawn in 3 s: the breath's steps";

    // The effects end: they are drawn away once, over the scene, and then nothing is drawn.
    square.live = false;
    const auto before = d.stage->frames().drawn();
    const auto scenesBefore = d.stage->frames().scenes();
    d.drawFor(0.2, 30);
    if (d.stage->frames().scenes() == scenesBefore) {
        EXPECT_EQ(d.stage->frames().drawn(), before + 1);
        EXPECT_FALSE(squareAt(d.surface->last, previousSquare));
        EXPECT_EQ(differing(d.surface->last, scene, {sceneSquare, previousSquare}), 0);
    }
}

// An awake pet with no effects to be seen keeps no copy of its scene. Effects that then appear over a
// frame that holds are drawn over its scene drawn again, as it stands now: never over a copy of a
// scene from before it moved.
TEST(StageDraw, EffectsOverAnAwakePetsHeldFrameShowItWhereItStandsNow) {
    Drawn d;
    NEEDS_GL(d);
    MovingSquare& square = movingSquareOver(d);
    d.stage->show(PetState::idle, false);
    d.drawFor(1, 30);
    const draw::Image before = d.surface->last;

    // The effects end and the pet steps aside; it stands there until its frames hold.
    square.live = false;
    d.frame = standingAt(90);
    bool holds = false;
    for (int i = 0; i < 120 && !holds; ++i) {
        const auto held = d.stage->frames().held();
        d.drawFor(1.0 / 30, 30);
        holds = d.stage->frames().held() > held;
    }
    ASSERT_TRUE(holds) << "the standing fox's frames never held";
    const draw::Image now = d.surface->last;
    ASSERT_GT(differing(now, before, {}), 500) << "the pet moved";

    const auto scenes = d.stage->frames().scenes();
    const auto drawn = d.stage->frames().drawn();
    square.live = true;
    d.drawFor(1.0 / 30, 30);
    ASSERT_EQ(d.stage->frames().drawn(), drawn + 1);
    EXPECT_EQ(d.stage->frames().scenes(), scenes + 1) << "the scene drawn again: no copy was kept";
    const draw::Image& shown = d.surface->last;
    EXPECT_TRUE(squareAt(shown, square.x));
    // The idle clip moved it since by less than a frame is drawn for: its edges shift a little, no more.
    const auto apart = [](const draw::Image& a, const draw::Image& b) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < a.pixels.size() && a.pixels.size() == b.pixels.size(); i += 4)
            for (std::size_t c = 0; c < 4; ++c)
                if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 64) {
                    ++n;
                    break;
                }
        return n;
    };
    EXPECT_LT(apart(shown, now), apart(now, before) / 4) << "the pet where it stands now";
}

// A canvas that paints every picture in one flat colour, for a screen that needs pictures.
class FlatCanvas final : public draw::Canvas {
  public:
    draw::FontMetrics metrics(const draw::Font&) override { return {}; }
    double width(std::string_view, const draw::Font&) override { return 0; }
    std::vector<draw::TextLine> lines(std::string_view, const draw::Font&, double) override { return {}; }
    std::optional<draw::Image> paint(int w, int h, double, const std::function<void(draw::Painter&)>&) override {
        draw::Image image;
        image.width = w;
        image.height = h;
        image.pixels.assign(std::size_t(w) * std::size_t(h) * 4, 200);
        return image;
    }
};

TEST(StageDraw, PropsThatMoveByThemselvesKeepTheFramesComing) {
    struct Case {
        const char* kind;
        FrameDescription::Numbers numbers;
        std::string model;
        bool moves;
    };
    const std::vector<Case> cases{
        {"bench", {}, "", false},
        {"bench", {{"shake", 1}}, "", true},
        {"bed", {{"quilt", 0.5}}, "", false},
        {"bed", {{"quilt", 1}}, "", true},
        {"tv", {{"screen", 0}}, "", false},
        {"tv", {{"screen", 1}}, "", true},
        {"falls", {}, "", true},
        {"falls", {{"prop", 0}}, "", false},
        {"bug", {}, "bug", true},
        {"rock", {}, "", false},
    };
    Drawn d({320, 200});
    NEEDS_GL(d);
    d.stage->propsHolder().canvas = std::make_shared<FlatCanvas>();
    d.stage->brainDriven = true;
    for (const Case& c : cases) {
        d.frame.props = {FrameDescription::Prop("chore", c.model, 200, 184, 0, 120, std::nullopt, std::string(c.kind),
                                                c.numbers)};
        d.drawFor(1.0 / 60);
        d.tasks.run();
        d.drawFor(0.2);
        ASSERT_TRUE(d.stage->propsHolder().built().contains("chore")) << c.kind;
        const auto drawn = d.stage->frames().drawn();
        d.drawFor(0.1);
        if (c.moves) EXPECT_EQ(d.stage->frames().drawn(), drawn + 6) << c.kind << " drawn every frame";
        else EXPECT_LT(d.stage->frames().drawn(), drawn + 6) << c.kind << " held";
    }
}

TEST(StageDraw, FramesAreNeverHeldWithoutTheEngine) {
    Drawn d;
    NEEDS_GL(d);
    d.drawFor(0.25);
    EXPECT_EQ(d.stage->frames().held(), 0);
    EXPECT_EQ(d.stage->frames().drawn(), 15);
}

TEST(StageDraw, APickAnswersFromTheDrawnPixels) {
    Drawn d({240, 200}, 2);
    NEEDS_GL(d);
    EXPECT_FALSE(d.stage->pick(120, 140)) << "nothing drawn yet";
    EXPECT_EQ(d.surface->begun, 0);
    d.drawFor(0.1);
    const auto hips = d.stage->windowPoint("hips");
    ASSERT_TRUE(hips);
    EXPECT_TRUE(d.stage->pick(hips->x, hips->y));
    EXPECT_FALSE(d.stage->pick(10, 10));
    EXPECT_FALSE(d.stage->pick(hips->x + 80, hips->y));
    // The 5 × 5 block must lie inside the frame.
    EXPECT_FALSE(d.stage->pick(0.5, hips->y));
    EXPECT_FALSE(d.stage->pick(239.2, hips->y));
    EXPECT_FALSE(d.stage->pick(std::nan(""), 10));
    EXPECT_FALSE(d.stage->pick(1e12, 10));
    // A pick after a new size renders the scene again at that size.
    d.frame.place.windowX = 0;
    d.frame.place.windowY = 0;
    d.frame.place.windowW = 300;
    d.frame.place.windowH = 260;
    d.frame.place.feetY = 244;
    d.stage->apply(d.frame);
    d.stage->advance(0);
    const auto moved = d.stage->windowPoint("hips");
    EXPECT_TRUE(d.stage->pick(moved->x, moved->y));
}

TEST(StageDraw, TheReadBackIsTheWindowArea) {
    Drawn d({240, 200}, 2);
    NEEDS_GL(d);
    d.drawFor(0.1);
    const auto pixels = d.stage->readBack(d.clock);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 480);
    EXPECT_EQ(pixels->height, 400);
    const auto hips = d.stage->windowPoint("hips");
    EXPECT_TRUE(PixelPick::edges(pixels->bytes, 480, long(hips->y * 2)));
}

TEST(StageDraw, WindowsOfNoSizeOrOfAHugeSizeAreDrawnSafely) {
    Drawn d({240, 200}, 2);
    NEEDS_GL(d);
    d.frame.place.windowX = 0;
    d.frame.place.windowY = 0;
    d.frame.place.windowW = 0;
    d.frame.place.windowH = 0;
    d.drawFor(0.05);
    EXPECT_EQ(d.stage->size(), (NativeStage::Size{240, 200}));
    d.frame.place.windowW = 100000;
    d.frame.place.windowH = 100000;
    d.drawFor(1.0 / 60);
    EXPECT_EQ(d.stage->size(), (NativeStage::Size{100000, 100000}));
    EXPECT_LE(d.surface->lastPixels.width, NativeStage::largestSide);
    EXPECT_LE(d.surface->lastPixels.height, NativeStage::largestSide);
    EXPECT_LE(double(d.surface->lastPixels.width) * d.surface->lastPixels.height, NativeStage::largestArea);
    EXPECT_GT(d.surface->lastPixels.width, 0);
    d.frame.place.windowW = std::nan("");
    d.frame.place.windowH = 1e300;
    d.drawFor(1.0 / 60);
    EXPECT_EQ(d.stage->size(), (NativeStage::Size{100000, 100000}));
    d.frame.place.windowW = 240;
    d.frame.place.windowH = 200;
    d.drawFor(0.05);
    EXPECT_EQ(d.surface->lastPixels, (native::PixelSize{480, 400}));
}

// ---- The link's "ready" ----

nlohmann::json initMessage() {
    return {{"t", "init"}, {"v", 1}, {"mode", "show"}, {"debug", false}, {"petHeight", 140},
            {"character", "fox"}, {"x", 800}, {"y", 900}, {"facing", -1}};
}

struct Linked : StageBench {
    std::unique_ptr<NativeBrainLink> link;
    std::vector<StageMessage> heard;
    bool ok = false;
    explicit Linked(std::filesystem::path root = shippedStage()) : StageBench({240, 200}, 2) {
        if (!draws()) return;
        ok = true;
        link = std::make_unique<NativeBrainLink>(*stage, root, "en", tasks, [this] { return clock; });
        link->random = Brain::seeded(3);
        link->onMessage = [this](const StageMessage& m) { heard.push_back(m); };
        // The shell answers the hello with its init.
        link->load();
        tasks.run();
        link->send(JSONText::writeJson(initMessage()).value());
        tasks.run();
    }
    const StageReady* ready() const {
        for (const auto& m : heard)
            if (const auto* r = m.as<StageReady>()) return r;
        return nullptr;
    }
};

TEST(StageDraw, TheLinkSaysHelloThenReadyWithTheZonesAims) {
    Linked l;
    NEEDS_GL(l);
    ASSERT_GE(l.heard.size(), 2u);
    EXPECT_TRUE(l.heard[0].is<StageMessage::Hello>());
    EXPECT_TRUE(l.heard[1].is<StageReady>());
    const StageReady* ready = l.ready();
    ASSERT_NE(ready, nullptr);
    for (const char* id : {"head", "mouth", "belly", "tail", "paw"})
        EXPECT_TRUE(ready->aim(id)) << id;
    const auto hips = l.stage->windowPoint("hips");
    EXPECT_EQ(ready->body.x, std::floor(hips->x + 0.5));
    EXPECT_GT(ready->outside.x, ready->body.x + 12);
    EXPECT_EQ(ready->outside.y, ready->body.y);
    // What was drawn is what the brain sees: a cursor on the body hits it.
    const int drawn = l.surface->begun;
    l.clock += 0.1;
    l.stage->draw(l.clock);
    l.tasks.run();
    EXPECT_EQ(std::count_if(l.heard.begin(), l.heard.end(), [](const auto& m) { return m.template is<StageReady>(); }), 1);
    EXPECT_GE(l.surface->begun, drawn);
}

TEST(StageDraw, TheShellsRenderDrawsAFrameAtOnce) {
    Linked l;
    NEEDS_GL(l);
    const auto frames = l.stage->frames().drawn() + l.stage->frames().held();
    l.clock += 0.5;
    l.link->send(R"({"t":"render"})");
    EXPECT_EQ(l.stage->frames().drawn() + l.stage->frames().held(), frames + 1);
}

TEST(StageDraw, ClosedLidsCoverTheEyes) {
    Drawn d({240, 200}, 2);
    NEEDS_GL(d);
    d.surface->keepFrames = true;
    d.drawFor(0.1);
    const auto eye = [&] {
        const Eyelids& eyes = *d.stage->character().characterSlots()->eyes;
        const Mat4d head = Mat4d::fromColumnMajor(d.stage->boneWorld(eyes.bone)->data());
        const Vec3d at = head.transformPoint(eyes.at[1]);
        const std::uint8_t* p = d.surface->last.at(int(at.x * 2), int((200 - at.y) * 2));
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const auto open = eye();
    EXPECT_LT(open[0] + open[1] + open[2], 200) << "an open eye is dark";
    d.frame.eyelids = 1;
    d.drawFor(0.5);
    gl::PngCodec::write(pictures() / "fox-lids-closed.png", d.surface->last);
    const auto shut = eye();
    EXPECT_GT(shut[0], 150) << "the lid's orange covers the eye";
    EXPECT_GT(shut[0], shut[2] + 60);
}

TEST(StageDraw, WithoutZonesTheReadyHasNoAims) {
    const auto root = std::filesystem::temp_directory_path() / ("pelorix-nozones-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::copy(shippedStage(), root, std::filesystem::copy_options::recursive);
    std::filesystem::remove(root / "assets" / "fox" / "zones.json");
    {
        Linked l(root);
        NEEDS_GL(l);
        ASSERT_NE(l.ready(), nullptr);
        EXPECT_TRUE(l.ready()->aims.empty());
    }
    std::filesystem::remove_all(root);
}

TEST(StageDraw, AHiddenBodyIsNotProbedForTheReadyAgainAndAgain) {
    Linked l;
    NEEDS_GL(l);
    // A second session whose records hide the body from its first frame on.
    l.heard.clear();
    l.link->load();
    l.tasks.run();
    auto engineFrame = l.stage->onFrame;
    l.stage->onFrame = [&](double t) {
        engineFrame(t);
        if (!l.link->lastFrame()) return;
        FrameDescription hidden = *l.link->lastFrame();
        hidden.hidden = true;
        l.stage->apply(hidden);
    };
    l.link->send(JSONText::writeJson(initMessage()).value());
    l.tasks.run();
    ASSERT_NE(l.link->brain(), nullptr);
    const int before = l.surface->begun;
    const auto drawnBefore = l.stage->frames().drawn();
    for (int i = 0; i < 120; ++i) {
        l.clock += 1.0 / 60;
        l.stage->draw(l.clock);
    }
    l.tasks.run();
    EXPECT_EQ(l.ready(), nullptr);
    // Frames of a hidden body are drawn (or held), never read back for the probe.
    EXPECT_EQ(l.surface->begun - before, int(l.stage->frames().drawn() - drawnBefore));
    EXPECT_GT(l.stage->frames().held(), 0);
}

} // namespace
} // namespace pelorix::testing
