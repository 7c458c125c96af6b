// Patches, row edges and whole-image summaries of rendered pixels.
#include "rig/PixelPick.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace pelorix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// RGBA pixels of the given alphas, colour bytes set to a marker.
Bytes image(const std::vector<std::uint8_t>& alphas) {
    Bytes out;
    for (std::uint8_t a : alphas)
        out.insert(out.end(), {7, 7, 7, a});
    return out;
}

TEST(PixelPick, PatchOriginStaysInsideTheImage) {
    using PixelPick::Pixel;
    EXPECT_EQ(PixelPick::origin(1, 1, 2, 100, 100), (Pixel{0, 0}));
    EXPECT_EQ(PixelPick::origin(10.9, 20, 1, 100, 100), (Pixel{8, 18}));
    EXPECT_FALSE(PixelPick::origin(0.5, 10, 2, 100, 100)); // two pixels short on the left
    EXPECT_EQ(PixelPick::origin(97, 50, 1, 100, 100), (Pixel{95, 48}));
    EXPECT_FALSE(PixelPick::origin(98, 50, 1, 100, 100)); // two pixels from the right edge
    EXPECT_FALSE(PixelPick::origin(50, 98, 1, 100, 100));
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {std::nan(""), inf, -inf, 2e9}) {
        EXPECT_FALSE(PixelPick::origin(bad, 10, 1, 100, 100)) << bad;
        EXPECT_FALSE(PixelPick::origin(10, bad, 1, 100, 100)) << bad;
    }
    EXPECT_FALSE(PixelPick::origin(10, 10, std::nan(""), 100, 100));
}

TEST(PixelPick, OpaquePatchNeedsEveryPixelCovered) {
    std::vector<std::uint8_t> alphas(25, 255);
    EXPECT_TRUE(PixelPick::opaque(image(alphas), 3));
    alphas[12] = 127;
    EXPECT_FALSE(PixelPick::opaque(image(alphas), 3));
    alphas[12] = 128;
    EXPECT_TRUE(PixelPick::opaque(image(alphas), 3));
    Bytes shortPatch = image(std::vector<std::uint8_t>(25, 255));
    shortPatch.pop_back();
    EXPECT_FALSE(PixelPick::opaque(shortPatch, 3));
    // Alpha first (ARGB): the marker bytes are the colour.
    Bytes argb(100, 200);
    EXPECT_TRUE(PixelPick::opaque(argb, 0));
    argb[96] = 0;
    EXPECT_FALSE(PixelPick::opaque(argb, 0));
    EXPECT_FALSE(PixelPick::opaque(Bytes(100, 255), 4));
    EXPECT_FALSE(PixelPick::opaque(Bytes(100, 255), -1));
}

// A point is on the pet where the pet is drawn under it or a pixel beside it: on the outline too,
// where most of the patch around it lies off the pet.
TEST(PixelPick, APointOnTheDrawnOutlineIsCovered) {
    struct Case {
        const char* what;
        std::vector<int> drawn; // the covered pixels of the 5 x 5 patch, row by row
        bool covered;
    };
    const Case cases[] = {
        {"nothing drawn", {}, false},
        {"the centre alone", {12}, true},
        {"the outline through the centre's row: the row above the patch is empty", {10, 11, 12, 13, 14}, true},
        {"the outline a pixel above the centre", {5, 6, 7, 8, 9}, true},
        {"the outline two pixels above the centre", {0, 1, 2, 3, 4}, false},
        {"a corner of the patch", {0, 4, 20, 24}, false},
        {"diagonally next to the centre", {18}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> alphas(25, 0);
        for (int i : c.drawn)
            alphas[std::size_t(i)] = 200;
        EXPECT_EQ(PixelPick::covers(image(alphas), 3), c.covered) << c.what;
    }
    std::vector<std::uint8_t> faint(25, 0);
    faint[12] = 127;
    EXPECT_FALSE(PixelPick::covers(image(faint), 3)) << "a fringe fainter than covered";
    Bytes shortPatch = image(std::vector<std::uint8_t>(25, 255));
    shortPatch.pop_back();
    EXPECT_FALSE(PixelPick::covers(shortPatch, 3));
    EXPECT_FALSE(PixelPick::covers(Bytes(100, 255), 4));
}

TEST(PixelPick, RowEdges) {
    // Two rows of ten: the second is covered from 3 to 7 (with a gap at 5).
    std::vector<std::uint8_t> alphas(20, 0);
    for (int i : {13, 14, 16, 17})
        alphas[std::size_t(i)] = 255;
    alphas[15] = 127;
    const Bytes pixels = image(alphas);
    EXPECT_EQ(PixelPick::edges(pixels, 10, 1), (PixelPick::Edges{3, 7}));
    EXPECT_FALSE(PixelPick::edges(pixels, 10, 0));
    EXPECT_FALSE(PixelPick::edges(pixels, 10, 2));
    EXPECT_FALSE(PixelPick::edges(pixels, 0, 0));
    EXPECT_FALSE(PixelPick::edges(pixels, 10, -1));
    EXPECT_FALSE(PixelPick::edges(pixels, std::numeric_limits<long>::max(), 1));
    EXPECT_FALSE(PixelPick::edges(pixels, 10, std::numeric_limits<long>::max()));
}

TEST(PixelPick, ImageSummary) {
    const auto s = PixelPick::analyze(image({255, 0, 0, 255}), 2, 2, 2);
    EXPECT_DOUBLE_EQ(s.solid, 0.5);
    EXPECT_EQ(s.cornerMax, 255);
    EXPECT_DOUBLE_EQ(s.drawnHeight, 1.0);

    // Three rows of three: only the middle row drawn, corners faint.
    const auto middle = PixelPick::analyze(image({10, 0, 20, 0, 249, 128, 30, 0, 5}), 3, 3, 1);
    EXPECT_DOUBLE_EQ(middle.solid, 0);
    EXPECT_EQ(middle.cornerMax, 30);
    EXPECT_DOUBLE_EQ(middle.drawnHeight, 1);

    const auto blank = PixelPick::analyze(image({0, 0, 0, 0}), 2, 2, 1);
    EXPECT_EQ(blank.drawnHeight, 0);

    const PixelPick::Summary none{};
    EXPECT_EQ(PixelPick::analyze(image({255, 255, 255}), 2, 2, 1), none);
    EXPECT_EQ(PixelPick::analyze(image({255, 255, 255, 255}), 2, 2, 0), none);
    EXPECT_EQ(PixelPick::analyze(image({255, 255, 255, 255}), 2, 2, std::nan("")), none);
    EXPECT_EQ(PixelPick::analyze(image({255, 255, 255, 255}), 0, 2, 1), none);
    EXPECT_EQ(PixelPick::analyze(image({255}), std::numeric_limits<long>::max(), 2, 1), none);
}

} // namespace
} // namespace pelorix
