// The effects drawn over the native stage, off screen: scripted frames drive a stage with the effects
// layer and its Qt picture painter, and the pictures are written (to be looked at) and checked.
#include "../StageSupport.h"
#include "platform/paint/QtCanvas.h"
#include "scene/NativeEffectsLayer.h"

#include "Gui.h"

#include <QGuiApplication>

#include <cmath>
#include <functional>
#include <span>

namespace pelorix::testing {
namespace {

FrameDescription standing(double height = 140) {
    FrameDescription d;
    d.dt = 1.0 / 30;
    d.place = FrameDescription::Place(120, 184, -1, height, false);
    return d;
}

FrameDescription::Bubble said(std::string text, double x = 160, double top = 150) {
    return {std::move(text), false, false, x, top, 0, 40, 0};
}

// A window with room above the pet's head, as the app lays it out for speech.
constexpr NativeStage::Size roomy{320, 300};

// A stage with the effects layer; each drawn frame applies `frame`, then `next` may change it.
struct Scene : StageBench {
    scene::NativeEffectsLayer* layer = nullptr;
    FrameDescription frame = standing();
    bool ok = false;

    explicit Scene(const std::string& character = "fox", double scale = 2, NativeStage::Size size = {240, 200},
                   std::span<const Brain::ParticleKind::PoolSize> pools = Brain::ParticleKind::catalogPools())
        : StageBench(size, scale) {
        gui();
        if (!draws()) return;
        ok = load(character, 140) == NativeStage::Loaded::loaded;
        auto made = std::make_unique<scene::NativeEffectsLayer>(std::make_unique<paint::QtCanvas>(), Brain::seeded(5),
                                                                 pools);
        layer = made.get();
        stage->setEffects(std::move(made));
        // A running stage eases toward its targets (a paused one would snap every frame).
        stage->setRate(30);
        stage->onFrame = [this](double) {
            stage->apply(frame);
            // Commands are one-shot: they are in one frame only.
            frame.effects.clear();
            frame.clip.reset();
        };
    }

    void run(double seconds, const std::function<void(double)>& script = {}) {
        const double end = clock + seconds;
        while (clock < end - 1e-9) {
            clock += frame.dt;
            if (script) script(clock);
            stage->draw(clock);
        }
    }

    draw::Image shot(const std::string& name) {
        const draw::Image image = picture(name);
        if (!image.valid()) return image;
        // The same over a desktop-like backdrop, as a user sees it.
        draw::Image seen = image;
        seen.premultiplied = false;
        for (int y = 0; y < seen.height; ++y)
            for (int x = 0; x < seen.width; ++x) {
                std::uint8_t* p = seen.pixels.data() + (std::size_t(y) * std::size_t(seen.width) + std::size_t(x)) * 4;
                const int back[3] = {70 + y * 60 / seen.height, 100 + y * 50 / seen.height, 140};
                for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::min(255, p[c] + back[c] * (255 - p[3]) / 255));
                p[3] = 255;
            }
        gl::PngCodec::write(pictures() / (name + "-seen.png"), seen);
        return image;
    }
};

#define NEEDS_GL(scene)                                                                                     \
    if (!(scene).ok) GTEST_SKIP() << "no GL here"

// Pixels whose coverage differs between two pictures of one size.
int differing(const draw::Image& a, const draw::Image& b) {
    int n = 0;
    for (std::size_t i = 3; i < std::min(a.pixels.size(), b.pixels.size()); i += 4)
        if (std::abs(int(a.pixels[i]) - int(b.pixels[i])) > 8) ++n;
    return n;
}

// The widest run of nearly opaque pixels on a row.
int opaqueRun(const draw::Image& image, int y, int least = 230) {
    int best = 0, run = 0;
    for (int x = 0; x < image.width; ++x) {
        run = image.at(x, y)[3] >= least ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

TEST(EffectsDraw, HeartsOverTheWavingFox) {
    Scene s;
    NEEDS_GL(s);
    const draw::Image before = s.shot("effects-none");
    s.frame.clip = FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::slot, "wave", {}, 1);
    s.frame.effects.push_back({"hearts", 120, 70, {{"count", 5}}});
    s.run(0.5);
    const draw::Image hearts = s.shot("effects-hearts");
    EXPECT_GT(s.layer->drawn().instances, 0);
    EXPECT_EQ(s.layer->drawn().tested, 0);
    // Hearts float above the head, where there was nothing before.
    int above = 0;
    for (int y = 0; y < 2 * 60; ++y)
        for (int x = 0; x < hearts.width; ++x) above += hearts.at(x, y)[3] > 20 && before.at(x, y)[3] == 0;
    EXPECT_GT(above, 100);
}

TEST(EffectsDraw, RainAndSnowFadeAtTheEdges) {
    for (const char* effect : {"rain", "snow"}) {
        Scene s;
        NEEDS_GL(s);
        s.frame.weather = FrameDescription::Weather(effect, 3, 1, std::nullopt, 1);
        s.run(2);
        const draw::Image image = s.shot(std::string("effects-") + effect);
        EXPECT_GT(s.layer->drawn().instances, 20) << effect;
        // Within 4 points of the sides the drops are faded to a fraction of those in the middle.
        int edge = 0, middle = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const int a = image.at(x, y)[3];
                if (x < 8 || x >= image.width - 8) edge = std::max(edge, a);
                else if (y < 80) middle = std::max(middle, a);
            }
        EXPECT_GT(middle, 60) << effect;
        EXPECT_LT(edge * 4, middle) << effect;
    }
}

TEST(EffectsDraw, SleepSmokeAndRings) {
    Scene s;
    NEEDS_GL(s);
    s.frame.smoke = FrameDescription::Smoke();
    s.frame.smoke->out = true;
    s.frame.smoke->noseX = 90;
    s.frame.smoke->noseY = 120;
    s.frame.smoke->snoutX = -1;
    s.frame.levelup = FrameDescription::Grow(140, 150, 0);
    s.run(1.2, [&](double t) { s.frame.levelup->progress = std::min(1.0, t / 2); });
    s.shot("effects-smoke-rings");
    EXPECT_GT(s.layer->drawn().tested, 10);
}

TEST(EffectsDraw, TheDragonBreathesFire) {
    Scene s("dragon_young");
    NEEDS_GL(s);
    // An angry winged dragon breathes fire through the middle half of its clip.
    s.frame.clip = FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::slot, "angry", {}, 1);
    int most = 0;
    for (int i = 0; i < 75; ++i) {
        s.run(1.0 / 30);
        most = std::max(most, s.layer->drawn().flamePoints);
        if (i == 40) s.shot("effects-fire");
    }
    EXPECT_GT(most, 20);
    EXPECT_LE(most, 420);
}

TEST(EffectsDraw, AFlameOfSpentPointsDrawsNothing) {
    Scene s;
    NEEDS_GL(s);
    FrameDescription::Flame flame;
    flame.on = true;
    flame.power = 1;
    flame.mouthX = 100;
    flame.mouthY = 100;
    flame.snoutX = -1;
    s.frame.flame = flame;
    s.run(0.4);
    ASSERT_TRUE(s.layer->effects()->flame);
    const draw::Image lit = s.shot("effects-flame-lit");
    EXPECT_GT(s.layer->drawn().flamePoints, 0);
    Brain::Flame& f = *s.layer->effects()->flame;
    f.age.fill(1);
    f.visible = true;
    const draw::Image spent = s.shot("effects-flame-spent");
    EXPECT_EQ(s.layer->drawn().flamePoints, 0);
    // Nothing of the fire is left: only the fox.
    s.layer->effects()->flame.reset();
    const draw::Image none = s.shot("effects-flame-none");
    EXPECT_EQ(differing(spent, none), 0);
    EXPECT_GT(differing(lit, none), 50);
}

TEST(EffectsDraw, TheParcelIsUploadedOnceWhileCarried) {
    Scene s;
    NEEDS_GL(s);
    s.frame.parcel = "gift";
    s.run(0.3);
    s.shot("effects-parcel-gift");
    EXPECT_GT(s.layer->drawn().parcelMeshes, 0);
    EXPECT_EQ(s.layer->drawn().parcelUploads, 1);
    s.frame.parcel = "letter";
    s.run(0.2);
    s.shot("effects-parcel-letter");
    EXPECT_EQ(s.layer->drawn().parcelUploads, 2);
}

TEST(EffectsDraw, SpeechBubbles) {
    Scene s("fox", 2, roomy);
    NEEDS_GL(s);
    s.frame.place = FrameDescription::Place(160, 284, -1, 140, false);
    s.frame.bubble = said("Hello!");
    s.run(0.5);
    const draw::Image hello = s.shot("effects-bubble-hello");
    ASSERT_TRUE(s.layer->drawn().bubble);
    // The box is as wide as the text plus 20 points of padding, at 2 pixels a point.
    const auto& b = s.layer->bubble;
    ASSERT_TRUE(b.spot);
    const int middle = int(2 * (b.spot->y + b.box.height / 2));
    EXPECT_NEAR(opaqueRun(hello, middle), 2 * b.box.width, 3);
    EXPECT_GT(b.box.width, 20 + 20);

    const std::array<std::pair<const char*, const char*>, 3> lines{{
        {"effects-bubble-english", "I found a warm patch of sunlight on the carpet and I am not moving from it until dinner."},
        {"effects-bubble-japanese", "きょうはとてもいい天気ですね。お散歩に行きたいな、一緒に行こうよ！"},
        {"effects-bubble-arabic", "مرحبا! هل تريد أن نلعب معا في الحديقة بعد الظهر؟ سأحضر الكرة الحمراء وبعض الوجبات الخفيفة."},
    }};
    for (const auto& [name, text] : lines) {
        s.frame.bubble = said(text);
        s.run(0.3);
        s.shot(name);
        EXPECT_TRUE(s.layer->drawn().bubble) << name;
        // Wrapped within 300 points: more than one line.
        EXPECT_GT(s.layer->bubble.box.height, 12 * 1.3 + 12 + 1) << name;
        EXPECT_LE(s.layer->bubble.box.width, 300) << name;
    }

    // Gone: no bubble and its placement forgotten once it has faded.
    s.frame.bubble.reset();
    s.run(0.5);
    EXPECT_FALSE(s.layer->drawn().bubble);
    EXPECT_FALSE(s.layer->bubble.spot);
}

// A bubble fully shown beside a pet that barely moves (here asleep, drawn only for its breath's steps)
// changes nothing: its frames are held, the last one drawn showing it at rest (faded in). A new text
// is drawn at once, and the fade as it goes.
TEST(EffectsDraw, AStillSpeechBubbleHoldsItsFrames) {
    Scene s("fox", 2, roomy);
    NEEDS_GL(s);
    s.stage->brainDriven = true;
    s.frame.place = FrameDescription::Place(160, 284, -1, 140, false);
    s.frame.rest = FrameDescription::Rest::nap();
    s.stage->show(PetState::asleepPresent, false);
    s.run(4);
    s.frame.bubble = said("Hello!");
    s.run(1);
    const auto drawn = s.stage->frames().drawn(), held = s.stage->frames().held();
    s.run(2);
    const auto drew = s.stage->frames().drawn() - drawn, kept = s.stage->frames().held() - held;
    EXPECT_GT(kept, 5 * drew) << drew << " drawn, " << kept << " held";
    EXPECT_FALSE(s.stage->frames().effectsShown()) << "the last frame drawn shows the bubble faded in";
    EXPECT_TRUE(s.layer->drawn().bubble);

    const auto before = s.stage->frames().drawn();
    s.frame.bubble = said("Goodbye!");
    s.run(s.frame.dt);
    EXPECT_EQ(s.stage->frames().drawn(), before + 1) << "a new text is drawn at once";
    s.run(1);
    const auto going = s.stage->frames().drawn();
    s.frame.bubble.reset();
    s.run(1);
    EXPECT_GE(s.stage->frames().drawn() - going, 2) << "the fade is drawn";
    EXPECT_FALSE(s.layer->drawn().bubble) << "the bubble is drawn away";
}

TEST(EffectsDraw, HostileBubbleTextsAreDrawnAsText) {
    Scene s("fox", 2, roomy);
    NEEDS_GL(s);
    s.frame.place = FrameDescription::Place(160, 284, -1, 140, false);
    std::string text;
    for (int i = 0; i < 400; ++i) text += "word \xF0\x9F\x98\x80 e\xCC\x81\xCC\x81 \xE2\x80\x8B\xE2\x80\x8D<b>bold</b>\t\x01\x7F\n";
    text += "\xFF\xFE broken";
    ASSERT_GT(text.size(), 10000u);
    s.frame.bubble = said(text);
    s.run(0.3);
    s.shot("effects-bubble-hostile");
    EXPECT_TRUE(s.layer->drawn().bubble);
    EXPECT_LE(s.layer->bubble.box.height, 12 * 1.3 * Brain::NativeBubble::mostLines + 12 + 1e-9);
    ASSERT_TRUE(s.layer->bubble.picture);
    EXPECT_LE(s.layer->bubble.picture->height, 2 * (12 * 1.3 * Brain::NativeBubble::mostLines + 12 + 17) + 1);
}

TEST(EffectsDraw, GiggleWords) {
    Scene s;
    NEEDS_GL(s);
    s.frame.effects.push_back({"giggles", 120, 70, {{"count", 3}}});
    s.run(0.6);
    s.shot("effects-giggles");
    EXPECT_GT(s.layer->drawn().words, 0);
    EXPECT_GT(s.layer->giggleText.drawnWords, 0);
    EXPECT_LE(s.layer->giggleText.drawnWords, 2);
    // A word's picture: its ink and glow stay inside, with a clear margin at the ends.
    paint::QtCanvas canvas;
    const auto word = s.layer->giggleText.texture("hee hee", 2, canvas);
    ASSERT_TRUE(word);
    gl::PngCodec::write(pictures() / "effects-word.png", *word->picture);
    const draw::Image& w = *word->picture;
    int inkLeft = w.width, inkRight = -1;
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x)
            if (w.at(x, y)[3] > 200) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    EXPECT_NEAR(inkLeft, w.width - 1 - inkRight, 4);
    s.stage->language = "ja";
    s.frame.effects.push_back({"giggles", 120, 70, {{"count", 3}}});
    s.run(0.6);
    s.shot("effects-giggles-ja");
    EXPECT_GT(s.layer->drawn().words, 0);
}

TEST(EffectsDraw, TinyAndHugeWindows) {
    Scene s;
    NEEDS_GL(s);
    s.frame.bubble = said("Still here");
    s.frame.weather = FrameDescription::Weather("snow", 2, 1, std::nullopt, 1);
    for (const auto& [w, h] : std::array<std::pair<double, double>, 3>{{{1, 1}, {6000, 4000}, {240, 200}}}) {
        s.frame.place.windowX = 0;
        s.frame.place.windowY = 0;
        s.frame.place.windowW = w;
        s.frame.place.windowH = h;
        s.frame.effects.push_back({"hearts", 100, 50, {{"count", 5}}});
        s.run(0.2);
        EXPECT_EQ(s.stage->size(), (NativeStage::Size{w, h}));
    }
    s.shot("effects-after-resizes");
    EXPECT_TRUE(s.layer->drawn().bubble);
}

} // namespace
} // namespace pelorix::testing

namespace pelorix::testing {
namespace {

TEST(EffectsDraw, TheSunWarmsTheKeyLightAndGivesItBack) {
    Scene s;
    NEEDS_GL(s);
    const draw::Node* key = nullptr;
    for (const auto& child : s.stage->nodes().scene().children())
        if (child->name == "key") key = child.get();
    ASSERT_TRUE(key && key->light);
    const draw::Light before = *key->light;
    s.frame.weather = FrameDescription::Weather("sun", 3, 1, std::nullopt, 1);
    s.run(2);
    s.shot("effects-sun");
    EXPECT_GT(s.layer->drawn().instances, 0);
    EXPECT_LT(key->light->color.z, before.color.z) << "warmer: less blue";
    s.frame.weather.reset();
    s.run(6);
    EXPECT_EQ(key->light->color, before.color);
    EXPECT_EQ(key->light->intensity, before.intensity);
}

} // namespace
} // namespace pelorix::testing

namespace pelorix::testing {
namespace {

TEST(EffectsDraw, NoMoreThanTheCapIsDrawn) {
    const std::array<Brain::ParticleKind::PoolSize, 2> pools{{{"confetti", 1500}, {"sparkles", 1500}}};
    Scene s("fox", 1, {240, 200}, pools);
    NEEDS_GL(s);
    s.run(0.1);
    for (Brain::Particles::Pool& p : s.layer->effects()->particles.pools) {
        p.live = p.size;
        for (std::size_t i = 0; i < std::size_t(p.size); ++i) {
            p.x[i] = float(10 + (i * 7) % 220);
            p.y[i] = float(10 + (i * 13) % 180);
            p.alpha[i] = 1;
        }
    }
    s.shot("effects-cap");
    EXPECT_EQ(s.layer->drawn().instances, Brain::EffectsBatch::cap);
}

} // namespace
} // namespace pelorix::testing
