// Where the speech bubble goes at the edges of its rules: the tail of a narrow bubble, the ties and
// the exact margins at which it changes side or goes back above, and where its picture draws the tail.
#include "FlatPictureTrace.h"
#include "effects/BubbleSpot.h"
#include "effects/NativeBubble.h"

#include <gtest/gtest.h>

namespace pelorix::Brain {
namespace {

using BubbleSpot::spot;

TEST(BubbleSpotEdges, ABubbleNarrowerThanTwoInsetsKeepsItsTailTwelvePointsIn) {
    // Pushed against the right edge a 20-point bubble would aim its tail past its own end.
    struct Case {
        double x, top, width, w, beside, away;
    };
    for (const Case& c : {Case{298, 200, 300, 20, 50, 0}, Case{5, 200, 300, 20, 50, 0}, Case{150, 200, 300, 23, 50, 0},
                          Case{100, 20, 200, 20, 40, 0}, Case{100, 20, 200, 20, 40, 1}}) {
        const BubbleSpot::Spot s = spot(c.x, c.top, c.width, c.w, 30, 0, c.beside, c.away, std::nullopt);
        EXPECT_EQ(s.tail, 12) << c.x << " " << c.w << " side " << s.side;
    }
    // From 24 points on the tail follows the head again.
    EXPECT_EQ(spot(298, 200, 300, 24, 30, 0, 50, 0, std::nullopt).tail, 12);
    EXPECT_EQ(spot(298, 200, 300, 30, 30, 0, 50, 0, std::nullopt).tail, 18);
}

TEST(BubbleSpotEdges, SideAndPlaceChangeOnlyPastTheirMargins) {
    struct Case {
        double x, top;
        double away;
        std::optional<int> was;
        int side;
    };
    // Width 400, a 60 × 30 bubble, beside 40: room left = x − 50, room right = 350 − x; above starts
    // at top − 36 and the ceiling line is at 4.
    for (const Case& c : {
             Case{205, 20, 0, 1, 1},      // the other side exactly 10 roomier: kept
             Case{205.5, 20, 0, 1, -1},   // 10.5 roomier: switched
             Case{195, 20, 0, -1, -1},    // mirrored
             Case{194.5, 20, 0, -1, 1},
             Case{200, 20, 0, std::nullopt, -1}, // a tie of a fresh choice goes left
             Case{200, 40, 0, std::nullopt, 0},  // above lands exactly on the ceiling line: above
             Case{200, 39.5, 0, std::nullopt, -1},
             Case{122, 20, -1, std::nullopt, -1},  // the asked left has exactly the least room: kept
             Case{121.5, 20, -1, std::nullopt, 1}, // just under it, with more on the right: switched
             Case{278, 20, 1, std::nullopt, 1},
             Case{278.5, 20, 1, std::nullopt, -1},
         }) {
        EXPECT_EQ(spot(c.x, c.top, 400, 60, 30, 0, 40, c.away, c.was).side, c.side)
            << "x " << c.x << " top " << c.top << " away " << c.away;
    }
}

TEST(BubblePicture, TheTailHangsBelowTheBoxAtItsSpotPlusTheMargin) {
    testing::OutlineCanvas canvas;
    NativeBubble::Look look;
    look.text = "hi";
    look.tail = 30;
    ASSERT_TRUE(NativeBubble::draw(look, {100, 40}, canvas));
    // The box first, then the tail: a triangle of three corners closed back to its start.
    ASSERT_GE(canvas.trace.fills.size(), 2u);
    const auto& box = canvas.trace.fills[0].steps;
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].op, draw::Path::Op::roundRect);
    EXPECT_EQ(box[0].v[0], 6);
    EXPECT_EQ(box[0].v[1], 6);
    const auto& tail = canvas.trace.fills[1].steps;
    ASSERT_EQ(tail.size(), 4u);
    const double corners[3][2] = {{31, 46}, {41, 46}, {36, 51}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(tail[i].v[0], corners[i][0]) << i;
        EXPECT_DOUBLE_EQ(tail[i].v[1], corners[i][1]) << i;
    }
    EXPECT_EQ(tail[3].op, draw::Path::Op::close);
}

} // namespace
} // namespace pelorix::Brain
