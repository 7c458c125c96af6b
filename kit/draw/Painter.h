#pragma once
// Everything drawn as a flat picture (speech bubble, giggle words, signs, the TV's shows) is drawn
// through this one interface: a painter natively on a raster image, a 2D canvas in the web build.
// Coordinates are points, y downward from the top left; colours are sRGB with straight alpha. Text
// is always plain text, laid out with the fonts the system has, in the painter's own shaping (so
// right-to-left and CJK lines come out right).
#include "draw/Image.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pelorix::draw {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    // 0xRRGGBB at an opacity.
    static constexpr Rgba hex(unsigned rgb, double alpha = 1) {
        return {double((rgb >> 16) & 0xFF) / 255, double((rgb >> 8) & 0xFF) / 255, double(rgb & 0xFF) / 255, alpha};
    }
};

struct Font {
    double size = 12;
    int weight = 400; // 100 … 900: 500 medium, 600 semibold, 700 bold
    double kerning = 0; // extra points between letters
    friend bool operator==(const Font&, const Font&) = default;
};

struct FontMetrics {
    double ascent = 0;  // above the baseline
    double descent = 0; // below the baseline, positive
};

// One laid-out line: a byte range of the text and its width without trailing white space.
struct TextLine {
    std::size_t start = 0, length = 0;
    double width = 0;
    bool rightToLeft = false; // the line runs right to left: it lines up with the right edge
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

// An outline, built up as a canvas path is.
class Path {
  public:
    enum class Op { move, line, quad, arc, ellipse, rect, roundRect, close };
    struct Step {
        Op op;
        double v[7];
    };

    Path& moveTo(double x, double y) { return add(Op::move, {x, y}); }
    Path& lineTo(double x, double y) { return add(Op::line, {x, y}); }
    Path& quadTo(double cx, double cy, double x, double y) { return add(Op::quad, {cx, cy, x, y}); }
    // A circular arc from angle a0 to a1 (radians, clockwise on screen as y points down), joined to
    // the path by a line; counterClockwise runs it the other way.
    Path& arc(double cx, double cy, double r, double a0, double a1, bool counterClockwise = false) {
        return add(Op::arc, {cx, cy, r, a0, a1, counterClockwise ? 1.0 : 0.0});
    }
    // A whole ellipse turned by rotation radians, as its own closed figure.
    Path& ellipse(double cx, double cy, double rx, double ry, double rotation = 0) {
        return add(Op::ellipse, {cx, cy, rx, ry, rotation});
    }
    Path& circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }
    Path& rect(double x, double y, double w, double h) { return add(Op::rect, {x, y, w, h}); }
    Path& roundRect(double x, double y, double w, double h, double r) { return add(Op::roundRect, {x, y, w, h, r}); }
    Path& close() { return add(Op::close, {}); }

    const std::vector<Step>& steps() const { return steps_; }
    bool empty() const { return steps_.empty(); }

  private:
    Path& add(Op op, std::initializer_list<double> values) {
        Step s{op, {0, 0, 0, 0, 0, 0, 0}};
        std::size_t i = 0;
        for (double v : values) s.v[i++] = v;
        steps_.push_back(s);
        return *this;
    }
    std::vector<Step> steps_;
};

// A colour of a gradient at a place along it, 0 at its start and 1 at its end.
struct Stop {
    double at = 0;
    Rgba color{};
};

// The ends of stroked lines: cut off square at the end, or rounded (and their corners with them).
enum class LineCap { butt, round };
// How what is drawn meets the picture: laid over it, or taking its own coverage out of it.
enum class Blend { over, erase };

class Painter {
  public:
    virtual ~Painter() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double x, double y) = 0;
    virtual void rotate(double radians) = 0;
    virtual void scale(double x, double y) = 0;
    // Opacity of everything drawn after, 0 … 1.
    virtual void setAlpha(double alpha) = 0;
    // The shadow of what is drawn after (offset and blur in points); a transparent colour: none.
    virtual void setShadow(Rgba color, double dx, double dy, double blur) = 0;
    virtual void fill(const Path& path, Rgba color) = 0;
    // A fill with a linear gradient from (x0, y0) in `from` to (x1, y1) in `to`.
    virtual void fillGradient(const Path& path, double x0, double y0, double x1, double y1, Rgba from, Rgba to) = 0;
    virtual void stroke(const Path& path, Rgba color, double width) = 0;
    // One line of plain text, its baseline's start at (x, baseline).
    virtual void text(std::string_view text, const Font& font, Rgba color, double x, double baseline) = 0;
    // The part (sx, sy, sw, sh) of a picture, in its pixels, drawn scaled into (x, y, w, h).
    virtual void image(const Image& picture, double sx, double sy, double sw, double sh, double x, double y, double w,
                       double h) = 0;

    // What animated backdrops draw with besides. Each has a plain stand-in here, so a painter that
    // has no such means still draws a simpler picture.
    // The ends of lines stroked after (a state, kept by save and restore).
    virtual void setLineCap(LineCap) {}
    // How what is drawn after meets the picture (a state, kept by save and restore).
    virtual void setBlend(Blend) {}
    // A fill with a linear gradient of any number of stops, in order of place.
    virtual void fillLinear(const Path& path, double x0, double y0, double x1, double y1, std::span<const Stop> stops) {
        if (!stops.empty()) fillGradient(path, x0, y0, x1, y1, stops.front().color, stops.back().color);
    }
    // A fill with a radial gradient between the circles of radius r0 and r1 around (cx, cy).
    virtual void fillRadial(const Path& path, double cx, double cy, double r0, double r1, std::span<const Stop> stops) {
        (void)cx, (void)cy, (void)r0, (void)r1;
        if (!stops.empty()) fill(path, stops.front().color);
    }
    // A stroke coloured by a linear gradient from (x0, y0) to (x1, y1).
    virtual void strokeLinear(const Path& path, double width, double x0, double y0, double x1, double y1,
                              std::span<const Stop> stops) {
        (void)x0, (void)y0, (void)x1, (void)y1;
        if (!stops.empty()) stroke(path, stops.back().color, width);
    }
    // Until endLayer, drawing goes onto a transparent layer that covers the box (x, y, w, h); the
    // layer is then blurred by `blur` points (a Gaussian's deviation) and laid on the picture at the
    // opacity set when it began. Layers nest; the transform and states are those of the begin.
    virtual void beginLayer(double x, double y, double w, double h, double blur) {
        (void)x, (void)y, (void)w, (void)h, (void)blur;
        save();
    }
    virtual void endLayer() { restore(); }
};

// Makes pictures and lays text out.
class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual FontMetrics metrics(const Font& font) = 0;
    // The typographic width of one line of text.
    virtual double width(std::string_view text, const Font& font) = 0;
    // The text broken into lines no wider than width (a word longer than that is broken inside),
    // at its own line breaks too.
    virtual std::vector<TextLine> lines(std::string_view text, const Font& font, double width) = 0;
    // The width of the text's widest word or Japanese phrase, which no line should break inside: the
    // least width at which lines() breaks the text between words only. 0 when unknown.
    virtual double widestWord(std::string_view text, const Font& font) {
        (void)text;
        (void)font;
        return 0;
    }
    // A transparent picture of the given pixels, drawn by draw at scale pixels per point;
    // premultiplied RGBA. Absent when it cannot be made.
    virtual std::optional<Image> paint(int width, int height, double scale,
                                       const std::function<void(Painter&)>& draw) = 0;
};

} // namespace pelorix::draw
