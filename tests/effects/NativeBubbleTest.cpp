#include "effects/NativeBubble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace pelorix;
using namespace pelorix::Brain;

namespace {

// A painter that keeps only the texts it is asked to draw.
class TextTaker final : public draw::Painter {
  public:
    explicit TextTaker(std::vector<std::string>& texts) : texts_(texts) {}
    void save() override {}
    void restore() override {}
    void translate(double, double) override {}
    void rotate(double) override {}
    void scale(double, double) override {}
    void setAlpha(double) override {}
    void setShadow(draw::Rgba, double, double, double) override {}
    void fill(const draw::Path&, draw::Rgba) override {}
    void fillGradient(const draw::Path&, double, double, double, double, draw::Rgba, draw::Rgba) override {}
    void stroke(const draw::Path&, draw::Rgba, double) override {}
    void text(std::string_view text, const draw::Font&, draw::Rgba, double, double) override {
        texts_.emplace_back(text);
    }
    void image(const draw::Image&, double, double, double, double, double, double, double, double) override {}

  private:
    std::vector<std::string>& texts_;
};

// Every byte is 6 points wide at size 12 (scaled with the size); lines break at spaces, a word
// longer than the width inside itself.
class FakeCanvas final : public draw::Canvas {
  public:
    std::vector<draw::Font> fonts;
    std::vector<double> widths; // wrapping widths asked
    int paints = 0;
    double wordWidth = -1;

    draw::FontMetrics metrics(const draw::Font& f) override { return {f.size * 0.9, f.size * 0.25}; }
    double width(std::string_view text, const draw::Font& f) override {
        fonts.push_back(f);
        return wordWidth >= 0 ? wordWidth : double(text.size()) * f.size / 2;
    }
    std::vector<draw::TextLine> lines(std::string_view text, const draw::Font& f, double width) override {
        fonts.push_back(f);
        widths.push_back(width);
        const double per = f.size / 2;
        const auto fit = std::size_t(std::max(1.0, std::floor(width / per)));
        std::vector<draw::TextLine> out;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t n = std::min(fit, text.size() - at);
            if (at + n < text.size()) {
                const std::size_t space = text.substr(at, n + 1).rfind(' ');
                if (space != std::string_view::npos && space > 0) n = space;
            }
            std::size_t shown = n;
            while (shown > 0 && text[at + shown - 1] == ' ') --shown;
            out.push_back({at, n, double(shown) * per});
            at += n;
            while (at < text.size() && text[at] == ' ') ++at;
        }
        return out;
    }
    // The texts the last picture drew.
    std::vector<std::string> drawn;
    std::optional<draw::Image> paint(int w, int h, double, const std::function<void(draw::Painter&)>& draw) override {
        ++paints;
        drawn.clear();
        TextTaker taker(drawn);
        draw(taker);
        draw::Image image;
        image.width = w;
        image.height = h;
        image.pixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
        return image;
    }
};

FrameDescription::Bubble said(std::string text, double x = 200, double top = 150, double beside = 40) {
    return {std::move(text), false, false, x, top, 0, beside, 0};
}

} // namespace

TEST(NativeBubble, Measures) {
    FakeCanvas c;
    // An empty text: the padding and one line's height.
    auto m = NativeBubble::measure(c, "", false, 300);
    EXPECT_EQ(m.drawn, (NativeBubble::Size{20, 12 * 1.3 + 12}));
    EXPECT_EQ(m.placed, (NativeBubble::Size{20, 28}));
    // "hello" is 30 points: the box is the text plus 20.
    m = NativeBubble::measure(c, "hello", false, 300);
    EXPECT_DOUBLE_EQ(m.drawn.width, 50);
    // A long text wraps at the inner width and is as tall as its lines.
    m = NativeBubble::measure(c, std::string(100, 'a'), false, 140);
    EXPECT_EQ(c.widths.back(), 120);
    EXPECT_DOUBLE_EQ(m.drawn.width, 140);
    EXPECT_DOUBLE_EQ(m.drawn.height, 12 * 1.3 * 5 + 12);
    // Shouting measures in the large bold font.
    NativeBubble::measure(c, "HEY", true, 300);
    EXPECT_EQ(c.fonts.back(), (draw::Font{18.4, 700}));
    // A text of ten thousand characters is cut at the most lines a bubble shows.
    m = NativeBubble::measure(c, std::string(10000, 'x'), false, 300);
    EXPECT_DOUBLE_EQ(m.drawn.height, 12 * 1.3 * NativeBubble::mostLines + 12);
}

TEST(NativeBubble, WrapsWithinTheStage) {
    const std::array<std::pair<double, double>, 2> cases{{{200, 192 - 20}, {400, 300 - 20}}};
    for (const auto& [stage, inner] : cases) {
        FakeCanvas c;
        NativeBubble b;
        b.layout(said("hi"), stage, 1, c);
        EXPECT_EQ(c.widths.front(), inner) << stage;
    }
}

TEST(NativeBubble, RedrawsOnlyWhenTheLookChanges) {
    FakeCanvas c;
    NativeBubble b;
    b.layout(said("hello there"), 400, 2, c);
    b.layout(said("hello there"), 400, 2, c);
    EXPECT_EQ(b.made, 1);
    EXPECT_EQ(c.paints, 1);
    ASSERT_TRUE(b.picture);
    // Margin 6 on each side and the tail's 5 points, at two pixels a point.
    EXPECT_EQ(b.picture->width, int(std::ceil((b.box.width + 12) * 2)));
    EXPECT_EQ(b.picture->height, int(std::ceil((b.box.height + 17) * 2)));
    b.systemDark = true;
    b.layout(said("hello there"), 400, 2, c);
    EXPECT_EQ(b.made, 2);
    b.forceDark = true; // no change: already dark
    b.layout(said("hello there"), 400, 2, c);
    EXPECT_EQ(b.made, 2);
    b.layout(said("hello there"), 400, 1, c);
    EXPECT_EQ(b.made, 3);
    b.layout(said("bye"), 400, 1, c);
    EXPECT_EQ(b.made, 4);
}

TEST(NativeBubble, SideWidthHoldsForSmallGrowth) {
    // A stage 400 wide, no room above the head (top 20): the bubble goes beside it, narrower than its text.
    FakeCanvas c;
    NativeBubble b;
    const std::string text(200, 'w');
    const auto limitAt = [&](double x, std::optional<int> was) {
        const auto m = NativeBubble::measure(c, text, false, 300);
        return BubbleSpot::spot(x, 20, 400, m.placed.width, m.placed.height, 0, 40, 0, was);
    };
    b.layout(said(text, 199, 20), 400, 1, c);
    ASSERT_TRUE(b.appliedMaxWidth);
    ASSERT_TRUE(b.side);
    const double first = *b.appliedMaxWidth;
    const int side = *b.side;

    // Walk the head so that the room on the same side grows by 8 points: the width holds.
    const double step = side == 1 ? -1 : 1;
    const auto grown = [&](double by) {
        for (double x = 199; std::fabs(x - 199) < 40; x += step) {
            const auto s = limitAt(x, side);
            if (s.side == side && s.maxWidth && *s.maxWidth - first == by) return x;
        }
        return 0.0;
    };
    const double by8 = grown(8), by12 = grown(12);
    ASSERT_NE(by8, 0);
    ASSERT_NE(by12, 0);
    b.layout(said(text, by8, 20), 400, 1, c);
    EXPECT_EQ(b.appliedMaxWidth, first);
    b.layout(said(text, by12, 20), 400, 1, c);
    EXPECT_EQ(b.appliedMaxWidth, first + 12);
    // Narrower is always taken.
    b.layout(said(text, 199, 20), 400, 1, c);
    EXPECT_EQ(b.appliedMaxWidth, first);
    // Room above: no limit.
    b.layout(said(text, 199, 300), 400, 1, c);
    EXPECT_FALSE(b.appliedMaxWidth);
}

TEST(NativeGiggleText, CachesWordsAndEmptiesWhenFull) {
    FakeCanvas c;
    NativeGiggleText g;
    for (int i = 0; i < 25; ++i) {
        std::string word = std::to_string(i);
        word.insert(word.begin(), 'w');
        ASSERT_TRUE(g.texture(word, 1, c));
    }
    EXPECT_EQ(g.drawnWords, 25);
    g.texture("w0", 1, c);
    EXPECT_EQ(g.drawnWords, 25);
    // The 26th distinct word empties the cache before it is drawn.
    g.texture("w25", 1, c);
    EXPECT_EQ(g.drawnWords, 26);
    g.texture("w0", 1, c);
    EXPECT_EQ(g.drawnWords, 27);
    // Another scale or appearance is another word.
    g.texture("w0", 2, c);
    g.systemDark = true;
    g.texture("w0", 2, c);
    EXPECT_EQ(g.drawnWords, 29);
    EXPECT_EQ(g.asked, 30);
}

TEST(NativeGiggleText, SizeAndPixels) {
    FakeCanvas c;
    c.wordWidth = 30.2;
    NativeGiggleText g;
    const auto w = g.texture("hee", 2, c);
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(w->width, 40.2);
    EXPECT_EQ(w->picture->width, 81);
    EXPECT_EQ(c.fonts.back(), (draw::Font{12, 600, 0.24}));
    // Nothing to draw at no scale.
    EXPECT_FALSE(g.texture("ha", 0, c));
}

TEST(NativeBubble, ALongTextIsLaidOutOnceAndItsCutEndsInAnEllipsis) {
    FakeCanvas c;
    NativeBubble b;
    std::string text;
    while (text.size() < 10000) text += "word ";
    b.layout(said(text), 400, 1, c);
    const std::size_t asked = c.widths.size();
    for (int frame = 0; frame < 5; ++frame) b.layout(said(text), 400, 1, c);
    // The same text at the same place is neither laid out nor painted again.
    EXPECT_EQ(c.widths.size(), asked);
    EXPECT_EQ(c.paints, 1);
    ASSERT_EQ(c.drawn.size(), std::size_t(NativeBubble::mostLines));
    const std::string& last = c.drawn.back();
    ASSERT_GE(last.size(), NativeBubble::ellipsis.size());
    EXPECT_EQ(last.substr(last.size() - NativeBubble::ellipsis.size()), NativeBubble::ellipsis);
    // The ellipsis still fits the line: the text drawn before it is no wider than the box's inside.
    EXPECT_LE(double(last.size()) * 6, b.box.width - 2 * NativeBubble::padX + 0.5);
    for (std::size_t i = 0; i + 1 < c.drawn.size(); ++i)
        EXPECT_EQ(c.drawn[i].find(NativeBubble::ellipsis), std::string::npos);

    // A text that fits is drawn whole, without an ellipsis.
    b.layout(said("hello there"), 400, 1, c);
    ASSERT_EQ(c.drawn.size(), 1u);
    EXPECT_EQ(c.drawn[0], "hello there");
}
