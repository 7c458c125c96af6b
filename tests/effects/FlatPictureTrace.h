#pragma once
// A painter and a canvas that write down the filled outlines, for tests that check where a flat
// picture puts its shapes.
#include "draw/Painter.h"

#include <vector>

namespace pelorix::testing {

struct FilledOutline {
    std::vector<draw::Path::Step> steps;
    draw::Rgba color;
};

class OutlineTrace final : public draw::Painter {
  public:
    std::vector<FilledOutline> fills;
    void save() override {}
    void restore() override {}
    void translate(double, double) override {}
    void rotate(double) override {}
    void scale(double, double) override {}
    void setAlpha(double) override {}
    void setShadow(draw::Rgba, double, double, double) override {}
    void fill(const draw::Path& path, draw::Rgba c) override { fills.push_back({path.steps(), c}); }
    void fillGradient(const draw::Path& path, double, double, double, double, draw::Rgba a, draw::Rgba) override {
        fills.push_back({path.steps(), a});
    }
    void stroke(const draw::Path&, draw::Rgba, double) override {}
    void text(std::string_view, const draw::Font&, draw::Rgba, double, double) override {}
    void image(const draw::Image&, double, double, double, double, double, double, double, double) override {}
};

// Runs every paint on an OutlineTrace; text is 6 points a byte on one line.
class OutlineCanvas final : public draw::Canvas {
  public:
    OutlineTrace trace;
    draw::FontMetrics metrics(const draw::Font& f) override { return {f.size * 0.9, f.size * 0.25}; }
    double width(std::string_view text, const draw::Font&) override { return 6.0 * double(text.size()); }
    std::vector<draw::TextLine> lines(std::string_view text, const draw::Font&, double) override {
        return {{0, text.size(), 6.0 * double(text.size())}};
    }
    std::optional<draw::Image> paint(int w, int h, double, const std::function<void(draw::Painter&)>& draw) override {
        trace.fills.clear();
        draw(trace);
        draw::Image image;
        image.width = w;
        image.height = h;
        image.pixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
        return image;
    }
};

} // namespace pelorix::testing
