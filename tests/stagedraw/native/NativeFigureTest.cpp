// The second figure: loading by character id only, its fit, its turn, its tint and its jaw.
#include "StageSupport.h"
#include "native/NativeFigure.h"

#include <cmath>
#include <functional>
#include <limits>

namespace pelorix::testing {
namespace {

// Loads a figure and runs the queued work to the end before returning, so the callback may safely
// hold references to these locals. The done flag tells an answer of null, which is how a refused
// id comes back, from no answer at all.
std::unique_ptr<NativeFigure> loaded(const std::string& character, double height = 140,
                                     std::filesystem::path root = shippedStage()) {
    native::ManualTasks tasks;
    std::unique_ptr<NativeFigure> figure;
    bool done = false;
    NativeFigure::load(character, height, root, tasks, [&](std::unique_ptr<NativeFigure> f) {
        figure = std::move(f);
        done = true;
    });
    EXPECT_FALSE(done) << "answers on the main thread, later";
    tasks.run();
    EXPECT_TRUE(done);
    return figure;
}

TEST(NativeFigure, LoadsByCharacterIdOnly) {
    for (const char* id : {"", "../fox", "Fox", "fox.json", "fo x", "missing"})
        EXPECT_FALSE(loaded(id)) << id;
    const auto dragon = loaded("dragon_young", 140);
    ASSERT_TRUE(dragon);
    // Fitted to its height with its feet on the origin.
    const draw::Box box = dragon->root->boundingBox();
    // The feet may be off by one point and the top by 14, a tenth of the height asked for.
    EXPECT_NEAR(box.min.y, 0, 1);
    EXPECT_NEAR(box.max.y, 140, 14);
    EXPECT_GT(dragon->hipHeight(), 10);
    EXPECT_LT(dragon->hipHeight(), 140);
}

TEST(NativeFigure, TheFirstUpdateSnapsTheTurnAndLaterOnesEase) {
    const auto figure = loaded("sheep", 70);
    ASSERT_TRUE(figure);
    EXPECT_DOUBLE_EQ(figure->turnAngle(), -0.5);
    figure->facing = 1;
    figure->player().motion("walk");
    // A step of zero seconds leaves no time to ease, so reaching 1.25 from -0.5 here can only be
    // the snap.
    figure->update(0);
    EXPECT_NEAR(figure->turnAngle(), 1.25, 1e-9);
    figure->facing = 0;
    figure->update(0.1);
    // Facing 0 aims at an angle of 0, and what is left decays by exp(-8t): after 0.1 seconds 1.25
    // has shrunk to about 0.56.
    EXPECT_NEAR(figure->turnAngle(), 1.25 * std::exp(-0.8), 1e-9);
    // A step that is no number is no step.
    figure->update(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(figure->turnAngle(), 1.25 * std::exp(-0.8), 1e-9);
}

TEST(NativeFigure, TheLookClampsItsFadeAndTintsTowardTheChar) {
    const auto figure = loaded("sheep", 70);
    ASSERT_TRUE(figure);
    figure->look(2, 0x241810, 0.85, 0xFF6A1A, 0.55);
    EXPECT_EQ(figure->alpha(), 1);
    figure->look(-1, 0, 0, 0, 0);
    EXPECT_EQ(figure->alpha(), 0);
    figure->look(std::numeric_limits<double>::quiet_NaN(), 0, std::numeric_limits<double>::quiet_NaN(), 0, 0);
    EXPECT_EQ(figure->alpha(), 0);
    // Every material takes the alpha and a tint that is a number.
    std::function<void(const draw::Node&)> check = [&](const draw::Node& n) {
        if (n.geometry && n.geometry->material) {
            // The material's transparency holds the alpha itself, not its complement: the last
            // look left the alpha at 0, and 0 is expected here.
            EXPECT_EQ(n.geometry->material->transparency, 0);
            EXPECT_TRUE(std::isfinite(n.geometry->material->multiply.x));
        }
        for (const auto& c : n.children())
            check(*c);
    };
    check(*figure->root);
}

TEST(NativeFigure, APartnerDescriptionWithWildValuesKeepsThePoseFinite) {
    const auto figure = loaded("dragon_young", 140);
    ASSERT_TRUE(figure);
    FrameDescription::Partner partner;
    partner.jaw = 5;
    // One good and one bad number, so the pair cannot be judged by its first half alone.
    partner.look = FrameDescription::Look(0.3, std::numeric_limits<double>::quiet_NaN());
    figure->take(partner);
    figure->update(1.0 / 60);
    // The world transform takes in every node above the hips, so a bad number in any of those
    // shows here too.
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            EXPECT_TRUE(std::isfinite(figure->hipsNode->worldTransform().columns[c][r]));
}

} // namespace
} // namespace pelorix::testing
