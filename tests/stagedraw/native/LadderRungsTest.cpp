// How much of the ladder shows while it is let down or rolled up: the "show" share of its rungs,
// rounded, the rest hidden; the foot only when it is all the way down.
#include "StageSupport.h"
#include "native/NativeProps.h"

namespace pelorix::testing {
namespace {

TEST(LadderRungs, TheShowShareHidesTheRungsBelowIt) {
    native::ManualTasks tasks;
    draw::Node root{"props"};
    NativeProps props{root, tasks};
    constexpr double H = 300;
    double clock = 0;
    // 8 rungs of 10 points fit 10 × (8.5 + 2.0435) points.
    const auto show = [&](std::optional<double> share) {
        FrameDescription::Numbers numbers{{"top", H - 10 - 105.435}, {"rung", 10}};
        if (share) numbers["show"] = *share;
        clock += 1.0 / 30;
        props.show({FrameDescription::Prop("ladder", "assets/props/ladder.glb", 100, 290, 0, 140, std::nullopt, "ladder",
                                           numbers)},
                   H, clock, shippedStage());
    };
    show(1);
    tasks.run();
    show(1);
    ASSERT_TRUE(props.built().contains("ladder"));
    NativeProps::Built& built = *props.built().at("ladder");
    ASSERT_EQ(built.rungs.size(), 8u);
    struct Case {
        std::optional<double> share;
        std::size_t shown;
        bool node, foot;
    };
    for (const Case& c : {Case{1, 8, true, true}, Case{std::nullopt, 8, true, true}, Case{0.5, 4, true, false},
                          Case{0.3, 2, true, false}, Case{0.32, 3, true, false}, Case{0.99, 8, true, false},
                          Case{0.05, 0, true, false}, Case{0, 0, false, false}, Case{1.5, 8, true, true}}) {
        show(c.share);
        std::size_t shown = 0;
        for (std::size_t i = 0; i < built.rungs.size(); ++i) {
            shown += !built.rungs[i]->hidden;
            // The rungs show from the top down.
            if (i > 0 && !built.rungs[i]->hidden) {
                EXPECT_FALSE(built.rungs[i - 1]->hidden) << i;
            }
        }
        const double share = c.share.value_or(-1);
        EXPECT_EQ(shown, c.shown) << share;
        EXPECT_EQ(!built.node->hidden, c.node) << share;
        EXPECT_EQ(!built.named.at("foot")->hidden, c.foot) << share;
    }
}

} // namespace
} // namespace pelorix::testing
