#pragma once
// The picture painter of the native app: a QPainter on a premultiplied QImage, text laid out as plain
// text by Qt's own shaping with the fonts fontconfig offers. Points are painted at the scale asked; a
// shadow is the drawn shape's blurred silhouette, as a 2D canvas draws one. Needs a Qt GUI
// application object (any platform, offscreen included).
#include "draw/Painter.h"

#include <functional>
#include <memory>

class QImage;

namespace pelorix::paint {

class QtCanvas final : public draw::Canvas {
  public:
    QtCanvas();
    ~QtCanvas() override;
    draw::FontMetrics metrics(const draw::Font& font) override;
    double width(std::string_view text, const draw::Font& font) override;
    std::vector<draw::TextLine> lines(std::string_view text, const draw::Font& font, double width) override;
    double widestWord(std::string_view text, const draw::Font& font) override;
    std::optional<draw::Image> paint(int width, int height, double scale,
                                     const std::function<void(draw::Painter&)>& draw) override;

  private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
};

// Draws onto a picture the caller keeps (premultiplied, 32 bits a pixel), over what it holds, at scale
// pixels per point, with the same painter.
void paintOnto(QImage& image, double scale, const std::function<void(draw::Painter&)>& draw);

} // namespace pelorix::paint
