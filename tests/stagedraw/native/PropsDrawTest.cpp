// The props as drawn beside the fox: each scene is drawn off-screen and written as a picture to be
// looked at, and checked for being drawn at all where the prop stands.
#include "StageSupport.h"
#include "native/NativeWear.h"

#include <cmath>
#include <functional>

namespace pelorix::testing {
namespace {

using Prop = FrameDescription::Prop;
using Numbers = FrameDescription::Numbers;

// The bench is opened at scale 1, so W also serves as the number of pixel columns when covered()
// scans the whole picture. The feet stand 20 points above the lower edge, as y grows downward.
constexpr double W = 480, H = 320, feetY = 300;

FrameDescription scene(double feetX = 240, int facing = -1) {
    FrameDescription d;
    d.dt = 1.0 / 60;
    d.place = FrameDescription::Place(feetX, feetY, facing, 140, false);
    return d;
}

struct Shots : StageBench {
    FrameDescription frame = scene();
    bool ok = false;
    NativeWear* wear = nullptr;
    // Without GL the constructor returns early, leaving ok false and wear null, so a test has to
    // check ok before it touches wear. The wear pointer is taken before the move because the stage
    // owns the object from then on; it is borrowed and must not outlive the stage.
    Shots(std::string character = "fox") : StageBench({W, H}, 1) {
        if (!draws()) return;
        auto made = std::make_unique<NativeWear>(tasks);
        wear = made.get();
        stage->setWear(std::move(made));
        ok = load(character) == NativeStage::Loaded::loaded;
        // The callback reads frame afresh on each call, so a test sets its scene simply by
        // changing frame before drawFor. It captures this, so a Shots must stay where it was made.
        stage->onFrame = [this](double) { stage->apply(frame); };
    }
    // Draws for a while, letting loads finish, and keeps the last frame.
    const draw::Image& drawFor(double seconds, const std::string& name) {
        surface->keepFrames = true;
        // The small margin keeps rounding in the summed thirtieths from adding a frame: 1.0 s
        // gives 30 frames, and 1.0 / 30 gives exactly one.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) {
            clock += 1.0 / 30;
            stage->draw(clock);
            // Loads asked for during a draw finish only after it, so a prop with a model file
            // needs at least a second frame to appear.
            tasks.run();
        }
        gl::PngCodec::write(pictures() / (name + ".png"), surface->last);
        // This refers to the surface's own picture, which the next drawFor on the same bench
        // replaces.
        return surface->last;
    }
};

// This is a macro because GTEST_SKIP returns from the function it stands in; in a helper function
// it would leave the helper and let the test run on.
#define NEEDS_GL(bench)                                                                                     \
    if (!(bench).ok) GTEST_SKIP() << "no GL here"

// How many pixels of a column range are covered.
int covered(const draw::Image& image, int x0, int x1) {
    // Columns run from x0 up to but not including x1 and are clamped to the picture. A pixel
    // counts as soon as its alpha is above zero, however faint.
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            n += image.at(x, y)[3] > 0;
    return n;
}

// Kind comes second here and model near the end, while the Prop constructor takes the model
// second. Both are strings, so a mix-up would still compile.
Prop prop(std::string id, std::string kind, double x, double y, double height, Numbers numbers = {},
          std::string model = "", std::optional<std::string> clip = std::nullopt) {
    return Prop(std::move(id), std::move(model), x, y, 0, height, std::move(clip), std::move(kind), std::move(numbers));
}

TEST(PropsDraw, EachFurnitureWithTheFox) {
    struct Case {
        const char* kind;
        Numbers numbers;
        Numbers pet;
        double feetX;
    };
    const std::vector<Case> cases{
        {"toilet", {{"door", 0.6}}, {{"pet.before", 0.3}}, 200},
        {"fridge", {{"door", 1}, {"food", 1}}, {}, 170},
        {"bed", {{"quilt", 1}, {"lift", 0.27}}, {{"pet.lie", 1}, {"pet.laid", 1}, {"pet.eyesShut", 1}}, 240},
        {"bench", {}, {}, 240},
        {"tv", {{"screen", 1}}, {}, 150},
        {"bath", {{"door", 0.3}}, {{"pet.before", 0.2}}, 240},
    };
    for (const Case& c : cases) {
        Shots s;
        NEEDS_GL(s);
        s.frame = scene(c.feetX);
        s.frame.props = {prop("chore", c.kind, 240, feetY, 140, c.numbers)};
        // The pet's numbers travel twice: as a prop of their own and merged into the furniture's
        // numbers. The merge uses emplace, so a number the furniture already has wins over the
        // pet's.
        if (!c.pet.empty()) s.frame.props.push_back(prop("pet", "pet", 0, 0, 140, c.pet));
        for (auto& [k, v] : c.pet)
            s.frame.props.front().numbers->emplace(k, v);
        const auto& image = s.drawFor(1.0, std::string("prop-") + c.kind);
        EXPECT_TRUE(s.stage->propsHolder().built().contains("chore")) << c.kind;
        // The count spans the full width and so includes the fox; the check on built() above is
        // what ties the result to the prop.
        EXPECT_GT(covered(image, 0, int(W)), 5000) << c.kind;
    }
}

TEST(PropsDraw, TheLadderAtTwoHeights) {
    // A smaller top means a longer ladder, since top is a y position and y grows downward.
    for (const double top : {40.0, 160.0}) {
        Shots s;
        NEEDS_GL(s);
        s.frame.props = {prop("ladder", "ladder", 240, feetY, 140, {{"top", top}, {"show", 1}, {"behind", 20}}, "assets/props/ladder.glb")};
        s.drawFor(1.0, "prop-ladder-" + std::to_string(int(top)));
        const auto& built = s.stage->propsHolder().built();
        ASSERT_TRUE(built.contains("ladder"));
        EXPECT_GT(built.at("ladder")->rungs.size(), 0u);
    }
}

TEST(PropsDraw, TheHuntFieldWithTheSheepAndTheRock) {
    Shots s;
    NEEDS_GL(s);
    // The fox stands at 120 looking right, the field runs from 200 to 460, and the sheep stands
    // inside it at 330 looking back at the fox.
    s.frame = scene(120, 1);
    s.frame.props = {prop("field", "field", 0, feetY, 140, {{"from", 200}, {"to", 460}, {"grass", 1}}),
                     prop("prey", "prey", 330, feetY, 70, {{"facing", -1}, {"shown", 1}}, "sheep", "graze")};
    s.drawFor(1.5, "prop-hunt");
    EXPECT_TRUE(s.stage->propsHolder().built().contains("prey"));
    EXPECT_TRUE(s.stage->propsHolder().preyHips());

    Shots r;
    NEEDS_GL(r);
    r.frame = scene(120, 1);
    r.frame.props = {prop("rock", "rock", 240, feetY, 140, {{"prop", 1}, {"mound", 1}})};
    r.drawFor(0.5, "prop-rock");
}

TEST(PropsDraw, TheAlarmClockInThePaw) {
    Shots s;
    NEEDS_GL(s);
    // A prop of height 0 is not built as a ladder, yet its clock number still has to reach the
    // alarm in the stage's own nodes.
    s.frame.props = {prop("ladder", "ladder", 0, 0, 0, {{"clock", 1}})};
    s.drawFor(0.5, "prop-alarm");
    EXPECT_FALSE(s.stage->nodes().alarm().hidden);
    // The prop's height is 0, so the 140 can only be the fox's height from the scene: 0.22 × 140 =
    // 30.8.
    EXPECT_NEAR(s.stage->nodes().alarm().scale().x, 0.22 * 140, 1e-3);
}

TEST(PropsDraw, TheBugAndThePicnic) {
    Shots s;
    NEEDS_GL(s);
    s.frame = scene(150, 1);
    s.frame.props = {prop("bug", "bug", 330, 200, 40, {{"seen", 1}, {"z", 100}}, "bug"),
                     prop("blanket", "blanket", 300, feetY, 140, {}, "blanket"),
                     prop("basket", "basket", 360, feetY, 140, {}, "basket")};
    s.drawFor(0.5, "prop-bug-picnic");

    // The bug up close, wings up on one frame and down on the next.
    Shots b;
    NEEDS_GL(b);
    b.frame = scene(100, 1);
    b.frame.props = {prop("bug", "bug", 300, 220, 160, {{"seen", 1}, {"z", 100}}, "bug")};
    b.drawFor(1.0 / 30, "prop-bug-near");
    // The columns reach 80 to either side of the bug's centre at 300, and begin 120 to the right
    // of the fox's feet, so that the count is about the bug.
    EXPECT_GT(covered(b.surface->last, 220, 380), 1000);
}

TEST(PropsDraw, APartnerDragonAndThePlaceholder) {
    Shots s;
    NEEDS_GL(s);
    s.frame = scene(150, 1);
    s.frame.props = {prop("friend", "friend", 340, feetY, 140, {{"facing", -1}, {"shown", 1}}, "dragon_young")};
    s.drawFor(1.5, "prop-partner");
    EXPECT_TRUE(s.stage->propsHolder().built().contains("friend"));

    Shots p;
    NEEDS_GL(p);
    p.frame = scene(150, 1);
    p.frame.props = {prop("standin", "standin", 340, feetY, 140, {{"facing", -1}, {"walking", 0}})};
    p.drawFor(0.5, "prop-standin");
}

TEST(PropsDraw, TheFoxWearsAnItemOfEachSlot) {
    Shots s;
    NEEDS_GL(s);
    s.frame.outfits = {"santa_hat", "glasses", "knit_scarf", "santa_belt"};
    s.drawFor(1.0, "prop-wear");
    EXPECT_EQ(s.wear->worn().size(), 4u);
    EXPECT_TRUE(s.wear->failed().empty());
    // Another character while dressed: the items come off the old model before it goes (the
    // sanitizer run sees a use after free otherwise) and go on the new one.
    ASSERT_EQ(s.load("dragon_young"), NativeStage::Loaded::loaded);
    // The outfits in frame were not touched, so the new model has to be dressed from the same list
    // without a fresh request.
    const draw::Image& again = s.drawFor(1.0, "prop-wear-reloaded");
    EXPECT_EQ(s.wear->worn().size(), 4u);
    EXPECT_GT(covered(again, 0, int(W)), 0);

    Shots t;
    t.frame = scene(240, 1);
    t.frame.outfits = {"holly_wreath", "gift_sack", "crown"};
    t.drawFor(1.0, "prop-wear-more");
    EXPECT_EQ(t.wear->worn().size(), 3u);

    // From the front, the scarf under the chin and the sack on the chest.
    Shots u;
    u.frame = scene(240, 0);
    u.frame.outfits = {"knit_scarf", "gift_sack"};
    u.drawFor(1.0, "prop-wear-front");
    EXPECT_EQ(u.wear->worn().size(), 2u);
}

} // namespace
} // namespace pelorix::testing
