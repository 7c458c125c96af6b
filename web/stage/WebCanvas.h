#pragma once
// The flat pictures of the effects layer in the page: a 2D canvas of the browser behind the same
// interface as the app's raster painter.
#include "draw/Painter.h"

namespace pelorix::web {

class WebCanvas final : public draw::Canvas {
  public:
    draw::FontMetrics metrics(const draw::Font& font) override;
    double width(std::string_view text, const draw::Font& font) override;
    std::vector<draw::TextLine> lines(std::string_view text, const draw::Font& font, double width) override;
    std::optional<draw::Image> paint(int width, int height, double scale,
                                     const std::function<void(draw::Painter&)>& draw) override;
};

} // namespace pelorix::web
