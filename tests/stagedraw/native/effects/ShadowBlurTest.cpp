// The picture painter's shadow: its blur spreads as far as asked, and a shadow cast into the picture
// from a shape beyond its edge is drawn.
#include "platform/paint/QtCanvas.h"

#include "Gui.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::testing {
namespace {

// A one-point wide upright line at x, whose shadow alone falls dx further on a picture of 300 × 40.
draw::Image castLine(double x, double dx, double blur) {
    gui();
    paint::QtCanvas canvas;
    auto picture = canvas.paint(300, 40, 1, [&](draw::Painter& p) {
        p.setShadow(draw::Rgba{0, 0, 0, 1}, dx, 0, blur);
        p.fill(draw::Path().rect(x, -100, 1, 300), draw::Rgba{0, 0, 0, 1});
    });
    EXPECT_TRUE(picture && picture->valid());
    return picture ? *picture : draw::Image{};
}

struct Spread {
    double mass = 0, mean = 0, deviation = 0;
};

// The alpha profile of the picture's middle row right of `from`, as a distribution.
Spread spreadOf(const draw::Image& image, int from) {
    Spread s;
    if (!image.valid()) return s;
    const int y = image.height / 2;
    double sum = 0, first = 0, second = 0;
    for (int x = from; x < image.width; ++x) {
        const double a = image.at(x, y)[3];
        sum += a;
        first += a * (x + 0.5);
        second += a * (x + 0.5) * (x + 0.5);
    }
    s.mass = sum;
    if (sum <= 0) return s;
    s.mean = first / sum;
    s.deviation = std::sqrt(std::max(0.0, second / sum - s.mean * s.mean));
    return s;
}

TEST(CanvasShadow, TheBlurSpreadsAsAGaussianOfHalfTheBlur) {
    for (const double blur : {8.0, 20.0, 30.0}) {
        const auto s = spreadOf(castLine(40, 110, blur), 80);
        EXPECT_NEAR(s.mean, 150.5, 1.0) << blur;
        // A canvas shadow's blur is twice the standard deviation of its Gaussian.
        EXPECT_NEAR(s.deviation, blur / 2, 0.1 * blur / 2 + 0.5) << blur;
    }
}

TEST(CanvasShadow, AShapeBeyondTheEdgeCastsItsShadowIn) {
    const auto inside = spreadOf(castLine(40, 110, 12), 80);
    const auto outside = spreadOf(castLine(-60, 210, 12), 80);
    ASSERT_GT(inside.mass, 0);
    EXPECT_NEAR(outside.mass, inside.mass, 0.05 * inside.mass);
    EXPECT_NEAR(outside.mean, inside.mean, 1.0);
}

} // namespace
} // namespace pelorix::testing
