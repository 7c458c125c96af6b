/*
 * Turns television pictures into lists of text lines, one per drawing call, so that two pictures
 * can be compared as vectors of strings. The free function ops() paints an episode straight into a
 * Recorder, while CountingCanvas is handed to NativeScreen::update, which decides by frame time,
 * channel and on/off state whether to paint at all. The update test is one long story: its calls
 * share a single screen, so their order and times matter. The last test paints cells of a sprite
 * sheet and checks the two calls that result.
 */
#include "effects/NativeScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace pelorix;
using namespace pelorix::Brain;

namespace {

// Writes down every drawing call with its numbers.
class Recorder final : public draw::Painter {
  public:
    std::vector<std::string> ops;
    void save() override { ops.push_back("save"); }
    void restore() override { ops.push_back("restore"); }
    void translate(double x, double y) override { add("translate", {x, y}); }
    void rotate(double a) override { add("rotate", {a}); }
    void scale(double x, double y) override { add("scale", {x, y}); }
    void setAlpha(double a) override { add("alpha", {a}); }
    // Of the shadow's colour only the alpha is kept, so two shadows that differ in hue alone
    // compare as equal.
    void setShadow(draw::Rgba c, double dx, double dy, double blur) override { add("shadow", {c.a, dx, dy, blur}); }
    void fill(const draw::Path& path, draw::Rgba c) override { add("fill", values(path, c)); }
    void fillGradient(const draw::Path& path, double x0, double y0, double x1, double y1, draw::Rgba a,
                      draw::Rgba b) override {
        auto v = values(path, a);
        v.insert(v.end(), {x0, y0, x1, y1, b.r, b.g, b.b, b.a});
        add("gradient", v);
    }
    void stroke(const draw::Path& path, draw::Rgba c, double width) override {
        auto v = values(path, c);
        v.push_back(width);
        add("stroke", v);
    }
    // Font and colour are dropped; a text line holds the string and its position.
    void text(std::string_view s, const draw::Font&, draw::Rgba, double x, double y) override {
        add(std::string("text ") + std::string(s), {x, y});
    }
    // The picture's size stands for its content: pixels are not recorded. The order is picture
    // size, source rectangle, then target rectangle, which the expected strings of the clip test
    // rely on.
    void image(const draw::Image& picture, double sx, double sy, double sw, double sh, double x, double y, double w,
               double h) override {
        add("image", {double(picture.width), double(picture.height), sx, sy, sw, sh, x, y, w, h});
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& op : ops) n += op.rfind(name, 0) == 0;
        return n;
    }

  private:
    // Four colour numbers come first, then eight per path step: the operation as an integer and
    // its seven values. A path of two steps therefore gives 20 numbers.
    static std::vector<double> values(const draw::Path& path, draw::Rgba c) {
        std::vector<double> v{c.r, c.g, c.b, c.a};
        for (const auto& s : path.steps()) {
            v.push_back(double(int(s.op)));
            v.insert(v.end(), s.v, s.v + 7);
        }
        return v;
    }
    void add(const std::string& name, const std::vector<double>& v) {
        std::string line = name;
        char buffer[32];
        for (double x : v) {
            // Nine significant digits hide rounding noise in the last bits but keep real
            // differences; 12 / 255 becomes 0.0470588235. The longest such number takes 17
            // characters, so 32 bytes are enough.
            std::snprintf(buffer, sizeof buffer, " %.9g", x);
            line += buffer;
        }
        ops.push_back(line);
    }
};

class CountingCanvas final : public draw::Canvas {
  public:
    int paints = 0;
    draw::FontMetrics metrics(const draw::Font&) override { return {}; }
    double width(std::string_view, const draw::Font&) override { return 0; }
    std::vector<draw::TextLine> lines(std::string_view, const draw::Font&, double) override { return {}; }
    // Runs the drawing callback at once against a throwaway Recorder and returns a picture of the
    // asked size. Its bytes hold the number of paints so far, so the first picture is filled with
    // 1 and the second with 2.
    std::optional<draw::Image> paint(int w, int h, double, const std::function<void(draw::Painter&)>& draw) override {
        Recorder r;
        draw(r);
        ++paints;
        draw::Image image;
        image.width = w;
        image.height = h;
        image.pixels.assign(std::size_t(w) * std::size_t(h) * 4, std::uint8_t(paints));
        return image;
    }
};

// Starts from a fresh Recorder, so nothing from an earlier painting can leak into the comparison.
std::vector<std::string> ops(const Episode& e, double t) {
    Recorder r;
    NativeScreen::paint(r, 224, 148, e, t);
    return r.ops;
}

// The fixed default seed gives two calls with the same show equal episodes, so a test that changes
// one field knows that field caused the difference.
Episode of(std::string_view show, std::uint32_t seed = 77) {
    Episode e(seed);
    e.show = show;
    return e;
}

} // namespace

TEST(NativeScreen, HslFollowsTheCssConversion) {
    // Alpha is not compared, only red, green and blue.
    const auto near = [](draw::Rgba a, draw::Rgba b) {
        return std::fabs(a.r - b.r) < 1e-9 && std::fabs(a.g - b.g) < 1e-9 && std::fabs(a.b - b.b) < 1e-9;
    };
    using P = NativeScreen::Pen;
    EXPECT_TRUE(near(P::hsl(0, 100, 50), {1, 0, 0, 1}));
    EXPECT_TRUE(near(P::hsl(120, 100, 25), {0, 0.5, 0, 1}));
    // Hues wrap around the circle: -120 is the same as 240, blue, and 780 is two full turns plus
    // 60, yellow.
    EXPECT_TRUE(near(P::hsl(-120, 100, 50), {0, 0, 1, 1}));
    EXPECT_TRUE(near(P::hsl(780, 100, 50), {1, 1, 0, 1}));
    // Without saturation the hue has no effect and the lightness of 40 % becomes 0.4 in all three
    // channels.
    EXPECT_TRUE(near(P::hsl(200, 0, 40), {0.4, 0.4, 0.4, 1}));
}

TEST(NativeScreen, TheSameEpisodeAndTimeGiveTheSamePicture) {
    for (std::string_view show : Episode::shows) {
        const Episode e = of(show);
        EXPECT_EQ(ops(e, 3.25), ops(e, 3.25)) << show;
        EXPECT_NE(ops(e, 3.25), ops(e, 3.5)) << show;
    }
    // Any other name is the hills.
    EXPECT_EQ(ops(of("news"), 2), ops(of("hills"), 2));
}

TEST(NativeScreen, RaceAndJuggleShowAtMostFour) {
    for (std::string_view show : {"race", "juggle"}) {
        Episode four = of(show), six = of(show);
        four.count = 4;
        six.count = 6;
        EXPECT_EQ(ops(four, 1.5), ops(six, 1.5)) << show;
        Episode three = of(show);
        three.count = 3;
        // Three must differ from four; otherwise a lower cap, or ignoring the count altogether,
        // would pass the check above.
        EXPECT_NE(ops(three, 1.5), ops(four, 1.5)) << show;
    }
}

TEST(NativeScreen, FlipReversesTheTravellers) {
    // The rocket, the walker and the cars cross the other way; the fish do not care.
    for (std::string_view show : {"space", "rain", "race", "balls", "hills"}) {
        Episode a = of(show), b = of(show);
        a.flip = false;
        b.flip = true;
        EXPECT_NE(ops(a, 2), ops(b, 2)) << show;
    }
    Episode a = of("fish"), b = of("fish");
    a.flip = false;
    b.flip = true;
    EXPECT_EQ(ops(a, 2), ops(b, 2));
}

TEST(NativeScreen, RepaintsAtMostEveryTwelfthOfASecondWhileOn) {
    CountingCanvas c;
    NativeScreen s(Brain::seeded(4));
    // The episode drawn at construction, kept to show that switching off and on does not replace
    // it.
    const Episode first = s.show;
    // Off on channel 0: nothing.
    EXPECT_FALSE(s.update(false, 0, 1, c));
    EXPECT_FALSE(s.image);
    // On: paints at once, the episode's clock starting now.
    EXPECT_TRUE(s.update(true, 0, 2, c));
    EXPECT_EQ(s.shownFrom, 2);
    // 0.1 s after the paint at 2 is too soon, while 2.13 is 0.13 s after it and paints again.
    EXPECT_FALSE(s.update(true, 0, 2.1, c));
    EXPECT_TRUE(s.update(true, 0, 2.13, c));
    EXPECT_EQ(s.painted, 2);
    EXPECT_EQ(s.show, first);
    // Off and on again: the same episode, its clock running on.
    EXPECT_FALSE(s.update(false, 0, 3, c));
    // The last paint was at 2.13, so the 0.01 s since the screen was off does not hold this one
    // back. It is the third paint.
    EXPECT_TRUE(s.update(true, 0, 3.01, c));
    EXPECT_EQ(s.show, first);
    EXPECT_EQ(s.shownFrom, 2);
    // A new channel while off: a new show, painted only once the screen is on.
    EXPECT_FALSE(s.update(false, 0, 4, c));
    EXPECT_FALSE(s.update(false, 5, 4.5, c));
    EXPECT_NE(s.show.show, first.show);
    EXPECT_EQ(s.painted, 3);
    EXPECT_TRUE(s.update(true, 5, 5, c));
    // This is the frame time of the first paint, not the channel, which happens to be 5 as well.
    EXPECT_EQ(s.shownFrom, 5);
    // A channel that is no number is no change: the show on screen stays, frame after frame.
    const Episode before = s.show;
    // NaN comes twice in a row because it is unequal even to itself: a plain comparison with the
    // last channel would see a change on each frame.
    for (const double odd : {std::nan(""), std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        s.update(true, odd, 6, c);
        EXPECT_EQ(s.show, before);
        EXPECT_EQ(s.shownFrom, 5);
    }
    // The next number that differs from the last one is a new channel again.
    s.update(true, 6, 7, c);
    EXPECT_NE(s.show, before);
}

TEST(NativeScreen, AClipFrameShowsItsCellOrADarkPicture) {
    draw::Image sheet;
    // Two cells by two of 224 by 148 each, so the sheet measures 448 by 296.
    sheet.width = 2 * 224;
    sheet.height = 2 * 148;
    sheet.pixels.assign(std::size_t(sheet.width) * std::size_t(sheet.height) * 4, 200);
    const Brain::TVClips::Clip clip{"intro.png", 3, 2};
    // The second frame (at 0.5 s of a two-frame-a-second clip) is the sheet's second cell.
    const Brain::TVClips::Cell second = Brain::TVClips::frameAt(clip, 0.5);
    // At two frames a second, 1.0 s is the third frame, whose cell starts at x = 448, exactly the
    // sheet's width.
    const Brain::TVClips::Cell third = Brain::TVClips::frameAt(clip, 1.0);
    // Tail of the gradient line: it runs from the corner (0, 0) to the picture's middle (112, 74)
    // and ends in white with no alpha.
    const std::string glare = " 0 0 112 74 1 1 1 0";
    struct Case {
        const draw::Image* sheet;
        Brain::TVClips::Cell cell;
        // Only the beginning of the first call, since a fill line goes on with the steps of its
        // path.
        std::string first;
    };
    const std::vector<Case> cases{
        {&sheet, second, "image 448 296 224 0 224 148 0 0 224 148"},
        // The third cell would lie right of this two-cell-wide sheet; the ninth starts its second row.
        {&sheet, third, "fill 0.0470588235 0.0588235294 0.0784313725 1"},
        {&sheet, Brain::TVClips::Cell{8, 0, 148, 224, 148}, "image 448 296 0 148 224 148 0 0 224 148"},
        {nullptr, second, "fill 0.0470588235 0.0588235294 0.0784313725 1"},
        {&sheet, Brain::TVClips::Cell{9, 7 * 224, 148, 224, 148}, "fill 0.0470588235 0.0588235294 0.0784313725 1"},
        {&sheet, Brain::TVClips::Cell{1, -1, 0, 224, 148}, "fill 0.0470588235 0.0588235294 0.0784313725 1"},
    };
    for (const Case& c : cases) {
        Recorder r;
        NativeScreen::paint(r, 224, 148, c.sheet, c.cell);
        // One call for the cell or the dark fill, one for the glare on top. The assertion stops
        // the test before the indexing below could run past the end.
        ASSERT_EQ(r.ops.size(), 2u);
        EXPECT_EQ(r.ops[0].substr(0, c.first.size()), c.first) << r.ops[0];
        EXPECT_EQ(r.ops[1].substr(0, 8), "gradient");
        EXPECT_NE(r.ops[1].find(glare), std::string::npos) << r.ops[1];
    }
    CountingCanvas canvas;
    const auto picture = NativeScreen::picture(&sheet, second, canvas);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 224);
    EXPECT_EQ(picture->height, 148);
}
