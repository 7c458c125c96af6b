#include "platform/paint/QtCanvas.h"

#include "platform/locale/PhraseTranslator.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <tuple>
#include <utility>

namespace pelorix::paint {

namespace {

// Fonts are sized in points of the picture: painted on an image of 72 dots per inch, a point is a
// pixel before the painter's scale.
constexpr int dotsPerMeter72 = 2835;

QColor colour(draw::Rgba c) {
    QColor q;
    q.setRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)), float(std::clamp(c.b, 0.0, 1.0)),
              float(std::clamp(c.a, 0.0, 1.0)));
    return q;
}

// The text as UTF-16 with, for every UTF-16 unit, the byte offset of its character in the UTF-8 text
// (and one more entry for the end). A byte that is no part of well-formed UTF-8 becomes U+FFFD; line
// and paragraph breaks become Qt's line separator, and other control characters are left out of the
// picture (as spaces), so that nothing but plain text is laid out.
struct Utf16 {
    QString text;
    std::vector<std::size_t> bytes;
};

Utf16 decode(std::string_view s) {
    Utf16 out;
    out.text.reserve(qsizetype(s.size()));
    out.bytes.reserve(s.size() + 1);
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        const auto cont = [&](std::size_t k) {
            return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        };
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b < 0xE0 && cont(1)) {
            cp = char32_t(b & 0x1F) << 6 | char32_t(s[i + 1] & 0x3F);
            n = 2;
        } else if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
            cp = char32_t(b & 0x0F) << 12 | char32_t(s[i + 1] & 0x3F) << 6 | char32_t(s[i + 2] & 0x3F);
            n = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
        } else if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
            cp = char32_t(b & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12 | char32_t(s[i + 2] & 0x3F) << 6 |
                 char32_t(s[i + 3] & 0x3F);
            n = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        if (cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029 || cp == 0x85) {
            cp = QChar::LineSeparator;
        } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
            cp = ' ';
        }
        const QString unit = QString::fromUcs4(&cp, 1);
        for (qsizetype k = 0; k < unit.size(); ++k) out.bytes.push_back(i);
        out.text += unit;
        i += n;
    }
    out.bytes.push_back(s.size());
    return out;
}

class QtPainter final : public draw::Painter {
  public:
    QtPainter(QImage& image, double scale) : image_(image), p_(&image) {
        p_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        p_.scale(scale, scale);
    }
    ~QtPainter() override {
        while (!layers_.empty()) endLayer();
    }

    void save() override {
        cur().save();
        saved_.push_back(state_);
    }
    void restore() override {
        cur().restore();
        if (!saved_.empty()) {
            state_ = saved_.back();
            saved_.pop_back();
        }
    }
    void translate(double x, double y) override { cur().translate(x, y); }
    void rotate(double radians) override { cur().rotate(radians * 180 / std::numbers::pi); }
    void scale(double x, double y) override { cur().scale(x, y); }
    void setAlpha(double alpha) override { cur().setOpacity(std::clamp(alpha, 0.0, 1.0)); }
    void setShadow(draw::Rgba c, double dx, double dy, double blur) override {
        state_.shadow = c;
        state_.dx = dx;
        state_.dy = dy;
        state_.blur = std::max(0.0, blur);
    }
    void setLineCap(draw::LineCap cap) override { state_.cap = cap; }
    void setBlend(draw::Blend blend) override {
        cur().setCompositionMode(blend == draw::Blend::erase ? QPainter::CompositionMode_DestinationOut
                                                             : QPainter::CompositionMode_SourceOver);
    }

    void fill(const draw::Path& path, draw::Rgba c) override {
        const QPainterPath q = qtPath(path);
        withShadow([&](QPainter& p) { p.fillPath(q, colour(c)); });
    }
    void fillGradient(const draw::Path& path, double x0, double y0, double x1, double y1, draw::Rgba from,
                      draw::Rgba to) override {
        QLinearGradient g(x0, y0, x1, y1);
        g.setColorAt(0, colour(from));
        g.setColorAt(1, colour(to));
        const QPainterPath q = qtPath(path);
        withShadow([&](QPainter& p) { p.fillPath(q, QBrush(g)); });
    }
    void fillLinear(const draw::Path& path, double x0, double y0, double x1, double y1,
                    std::span<const draw::Stop> stops) override {
        if (stops.empty()) return;
        QLinearGradient g(x0, y0, x1, y1);
        setStops(g, stops);
        const QPainterPath q = qtPath(path);
        withShadow([&](QPainter& p) { p.fillPath(q, QBrush(g)); });
    }
    void fillRadial(const draw::Path& path, double cx, double cy, double r0, double r1,
                    std::span<const draw::Stop> stops) override {
        if (stops.empty()) return;
        // Qt's radial gradient runs from the centre; the inner circle's radius is where the first
        // stop begins.
        const double outer = std::max(std::fabs(r1), 1e-6);
        const double inner = std::clamp(std::fabs(r0) / outer, 0.0, 1.0);
        QRadialGradient g(QPointF(cx, cy), outer);
        std::vector<draw::Stop> placed(stops.begin(), stops.end());
        for (draw::Stop& s : placed) s.at = inner + (1 - inner) * std::clamp(s.at, 0.0, 1.0);
        setStops(g, placed);
        const QPainterPath q = qtPath(path);
        withShadow([&](QPainter& p) { p.fillPath(q, QBrush(g)); });
    }
    void stroke(const draw::Path& path, draw::Rgba c, double width) override {
        const QPainterPath q = qtPath(path);
        const QPen pen = penOf(QBrush(colour(c)), width);
        withShadow([&](QPainter& p) { p.strokePath(q, pen); });
    }
    void strokeLinear(const draw::Path& path, double width, double x0, double y0, double x1, double y1,
                      std::span<const draw::Stop> stops) override {
        if (stops.empty()) return;
        QLinearGradient g(x0, y0, x1, y1);
        setStops(g, stops);
        const QPainterPath q = qtPath(path);
        const QPen pen = penOf(QBrush(g), width);
        withShadow([&](QPainter& p) { p.strokePath(q, pen); });
    }
    void beginLayer(double x, double y, double w, double h, double blur) override {
        QPainter& under = cur();
        const QTransform t = under.transform();
        const double k = std::sqrt(std::fabs(t.determinant()));
        const double sigma = std::max(0.0, blur) * k;
        const QImage& below = image();
        // The layer covers the box as the transform places it, widened by the blur's reach, within
        // the picture and as far around it as the blur reaches, so that what lies just outside the
        // picture still blurs into it.
        const int reach = int(std::ceil(3 * sigma)) + 1;
        const QRect box = t.mapRect(QRectF(x, y, std::max(0.0, w), std::max(0.0, h)))
                              .adjusted(-reach, -reach, reach, reach)
                              .toAlignedRect()
                              .intersected(below.rect().adjusted(-reach, -reach, reach, reach));
        auto layer = std::make_unique<Layer>();
        layer->origin = box.topLeft();
        layer->size = box.size();
        layer->alpha = under.opacity();
        // A blurred layer is drawn at a lower resolution, as fine as the blur lets be seen, and
        // smoothly scaled up when it is laid on the picture: a wide blur then costs little.
        const double fine = sigma > 2.5 ? 2.5 / sigma : 1.0;
        layer->blur = sigma * fine;
        const QSize pixels = box.isEmpty() ? QSize(1, 1)
                                           : QSize(std::max(1, int(std::ceil(box.width() * fine))),
                                                   std::max(1, int(std::ceil(box.height() * fine))));
        layer->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layer->image.fill(Qt::transparent);
        layer->image.setDotsPerMeterX(int(below.dotsPerMeterX() * fine));
        layer->image.setDotsPerMeterY(int(below.dotsPerMeterY() * fine));
        // The layer stays where it is while its painter draws on it.
        layers_.push_back(std::move(layer));
        Layer& top = *layers_.back();
        top.painter = std::make_unique<QPainter>(&top.image);
        top.painter->setRenderHints(under.renderHints());
        top.painter->setTransform(t * QTransform::fromTranslate(-box.left(), -box.top()) *
                                  QTransform::fromScale(fine, fine));
        saved_.push_back(state_);
    }
    void endLayer() override {
        if (layers_.empty()) return;
        layers_.back()->painter.reset();
        const std::unique_ptr<Layer> layer = std::move(layers_.back());
        layers_.pop_back();
        if (!saved_.empty()) {
            state_ = saved_.back();
            saved_.pop_back();
        }
        blurImage(layer->image, layer->blur);
        QPainter& under = cur();
        under.save();
        under.resetTransform();
        under.setOpacity(layer->alpha);
        under.setCompositionMode(QPainter::CompositionMode_SourceOver);
        under.setRenderHint(QPainter::SmoothPixmapTransform);
        under.drawImage(QRectF(QPointF(layer->origin), QSizeF(layer->size)), layer->image, QRectF(layer->image.rect()));
        under.restore();
    }
    void image(const draw::Image& picture, double sx, double sy, double sw, double sh, double x, double y, double w,
               double h) override {
        if (!picture.valid()) return;
        const QImage source(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                            picture.premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
        withShadow([&](QPainter& p) { p.drawImage(QRectF(x, y, w, h), source, QRectF(sx, sy, sw, sh)); });
    }
    void text(std::string_view text, const draw::Font& font, draw::Rgba c, double x, double baseline) override {
        const Utf16 t = decode(text);
        const QFont f = qtFont(font);
        withShadow([&](QPainter& p) {
            p.setFont(f);
            p.setPen(colour(c));
            p.drawText(QPointF(x, baseline), t.text);
        });
    }

    static QFont qtFont(const draw::Font& font) {
        QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        f.setPointSizeF(std::clamp(font.size, 0.5, 1000.0));
        f.setWeight(QFont::Weight(std::clamp(font.weight, 100, 900)));
        if (font.kerning != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, font.kerning);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

  private:
    struct State {
        draw::Rgba shadow{0, 0, 0, 0};
        double dx = 0, dy = 0, blur = 0;
        draw::LineCap cap = draw::LineCap::butt;
    };
    struct Layer {
        QImage image;
        std::unique_ptr<QPainter> painter;
        QPoint origin;
        QSize size; // in the picture's pixels
        double alpha = 1;
        double blur = 0;
    };

    QPainter& cur() { return layers_.empty() ? p_ : *layers_.back()->painter; }
    QImage& image() { return layers_.empty() ? image_ : layers_.back()->image; }

    QPen penOf(const QBrush& brush, double width) const {
        QPen pen(brush, width);
        const bool round = state_.cap == draw::LineCap::round;
        pen.setCapStyle(round ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(round ? Qt::RoundJoin : Qt::MiterJoin);
        return pen;
    }

    static void setStops(QGradient& g, std::span<const draw::Stop> stops) {
        QGradientStops out;
        out.reserve(qsizetype(stops.size()));
        double last = 0;
        for (const draw::Stop& s : stops) {
            // Stops out of order are taken at the place of the one before, as a canvas does.
            last = std::max(last, std::clamp(s.at, 0.0, 1.0));
            out.push_back({last, colour(s.color)});
        }
        g.setStops(out);
    }

    static QPainterPath qtPath(const draw::Path& path) {
        QPainterPath q;
        // Whether a figure is open to go on from (a canvas starts one at the first point given).
        bool open = false;
        for (const draw::Path::Step& s : path.steps()) {
            const double* v = s.v;
            switch (s.op) {
            case draw::Path::Op::move:
                q.moveTo(v[0], v[1]);
                open = true;
                break;
            case draw::Path::Op::line:
                if (!open) q.moveTo(v[0], v[1]);
                else q.lineTo(v[0], v[1]);
                open = true;
                break;
            case draw::Path::Op::quad:
                if (!open) q.moveTo(v[0], v[1]);
                q.quadTo(v[0], v[1], v[2], v[3]);
                open = true;
                break;
            case draw::Path::Op::arc: {
                const double r = std::fabs(v[2]);
                double sweep = v[4] - v[3];
                const bool ccw = v[5] != 0;
                constexpr double turn = 2 * std::numbers::pi;
                if (!ccw) sweep = sweep >= turn ? turn : std::fmod(std::fmod(sweep, turn) + turn, turn);
                else sweep = -sweep >= turn ? -turn : -std::fmod(std::fmod(-sweep, turn) + turn, turn);
                const QPointF start(v[0] + r * std::cos(v[3]), v[1] + r * std::sin(v[3]));
                if (!open) q.moveTo(start);
                open = true;
                // Qt measures angles counter-clockwise on screen in degrees.
                q.arcTo(QRectF(v[0] - r, v[1] - r, 2 * r, 2 * r), -v[3] * 180 / std::numbers::pi,
                        -sweep * 180 / std::numbers::pi);
                break;
            }
            case draw::Path::Op::ellipse: {
                QPainterPath e;
                e.addEllipse(QPointF(0, 0), std::fabs(v[2]), std::fabs(v[3]));
                QTransform t;
                t.translate(v[0], v[1]);
                t.rotateRadians(v[4]);
                q.addPath(t.map(e));
                open = false;
                break;
            }
            case draw::Path::Op::rect:
                q.addRect(QRectF(v[0], v[1], v[2], v[3]));
                open = false;
                break;
            case draw::Path::Op::roundRect:
                q.addRoundedRect(QRectF(v[0], v[1], v[2], v[3]), v[4], v[4]);
                open = false;
                break;
            case draw::Path::Op::close: q.closeSubpath(); break;
            }
        }
        q.setFillRule(Qt::WindingFill);
        return q;
    }

    // Draws with the shadow set: the shape's silhouette, blurred, tinted and offset, goes under it. The
    // silhouette is drawn on a margin around the picture as wide as the blur reaches and the offset
    // moves, so that a glow near the edge, or a shadow cast in from a shape outside, is not cut off.
    template <class Draw> void withShadow(const Draw& draw) {
        if (state_.shadow.a > 0) {
            const double k = std::sqrt(std::fabs(cur().transform().determinant()));
            const double sigma = state_.blur * k / 2;
            // The offset is in points, not turned by the painter's transform (as a canvas's shadow).
            const double sx = cur().transform().m11() != 0 ? std::fabs(cur().transform().m11()) : k;
            const double sy = cur().transform().m22() != 0 ? std::fabs(cur().transform().m22()) : k;
            const double ox = state_.dx * sx, oy = state_.dy * sy;
            const auto reach = [&](double offset, int side) {
                return int(std::ceil(std::clamp(3 * sigma + std::fabs(offset), 0.0, double(side))));
            };
            const int mx = reach(ox, image().width()), my = reach(oy, image().height());
            QImage mask(image().width() + 2 * mx, image().height() + 2 * my, QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            // Fonts are sized by the picture's dots per inch: the silhouette's text must match it.
            mask.setDotsPerMeterX(image().dotsPerMeterX());
            mask.setDotsPerMeterY(image().dotsPerMeterY());
            {
                QPainter m(&mask);
                m.setRenderHints(cur().renderHints());
                m.setTransform(cur().transform() * QTransform::fromTranslate(mx, my));
                m.setOpacity(cur().opacity());
                draw(m);
            }
            blurAlpha(mask, sigma);
            QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
            tinted.fill(colour({state_.shadow.r, state_.shadow.g, state_.shadow.b, 1}));
            {
                QPainter t(&tinted);
                t.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                t.drawImage(0, 0, mask);
            }
            cur().save();
            cur().resetTransform();
            cur().setOpacity(std::clamp(state_.shadow.a, 0.0, 1.0));
            cur().drawImage(QPointF(ox - mx, oy - my), tinted);
            cur().restore();
        }
        draw(cur());
    }

    // The box widths of three passes whose sum of variances is sigma squared: the lower odd width for
    // the first passes and the next odd width for the rest, as many of each as bring the sum closest.
    static std::array<int, 3> boxRadii(double sigma) {
        constexpr int n = 3;
        const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
        int lower = int(std::floor(ideal));
        if (lower % 2 == 0) --lower;
        const int upper = lower + 2;
        const double m = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4 * lower - 4);
        const int low = std::clamp(int(std::lround(m)), 0, n);
        std::array<int, 3> radii{};
        for (int i = 0; i < n; ++i) radii[std::size_t(i)] = ((i < low ? lower : upper) - 1) / 2;
        return radii;
    }

    // Three box blurs, close to a Gaussian of that standard deviation in pixels, on the alpha channel.
    static void blurAlpha(QImage& image, double sigma) {
        if (!(sigma > 0.3)) return;
        const int w = image.width(), h = image.height();
        std::vector<int> a(std::size_t(w) * std::size_t(h)), tmp(a.size());
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) a[std::size_t(y) * std::size_t(w) + std::size_t(x)] = qAlpha(row[x]);
        }
        const auto pass = [&](std::vector<int>& from, std::vector<int>& to, bool across, int r) {
            const int lines = across ? h : w, len = across ? w : h;
            for (int l = 0; l < lines; ++l) {
                const auto at = [&](int i) -> int& {
                    return from[across ? std::size_t(l) * std::size_t(w) + std::size_t(i)
                                       : std::size_t(i) * std::size_t(w) + std::size_t(l)];
                };
                int sum = 0;
                for (int i = 0; i <= r && i < len; ++i) sum += at(i);
                for (int i = 0; i < len; ++i) {
                    to[across ? std::size_t(l) * std::size_t(w) + std::size_t(i)
                              : std::size_t(i) * std::size_t(w) + std::size_t(l)] = (sum + r) / (2 * r + 1);
                    const int out = i - r, in = i + r + 1;
                    if (out >= 0) sum -= at(out);
                    if (in < len) sum += at(in);
                }
            }
        };
        for (const int r : boxRadii(sigma)) {
            if (r < 1) continue;
            pass(a, tmp, true, r);
            pass(tmp, a, false, r);
        }
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int v = std::clamp(a[std::size_t(y) * std::size_t(w) + std::size_t(x)], 0, 255);
                row[x] = qRgba(v, v, v, v);
            }
        }
    }

    // The same three box blurs on every channel of a premultiplied picture.
    static void blurImage(QImage& image, double sigma) {
        if (!(sigma > 0.3)) return;
        const int w = image.width(), h = image.height();
        const std::size_t n = std::size_t(w) * std::size_t(h);
        // Kept from one blur to the next: a layer blurred on every frame allocates nothing.
        thread_local std::vector<int> c, tmp;
        if (c.size() < n * 4) {
            c.resize(n * 4);
            tmp.resize(n * 4);
        }
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
                c[i] = qRed(row[x]);
                c[i + 1] = qGreen(row[x]);
                c[i + 2] = qBlue(row[x]);
                c[i + 3] = qAlpha(row[x]);
            }
        }
        const auto pass = [&](const std::vector<int>& from, std::vector<int>& to, bool across, int r) {
            const int lines = across ? h : w, len = across ? w : h;
            const auto index = [&](int l, int i) {
                return (across ? std::size_t(l) * std::size_t(w) + std::size_t(i)
                               : std::size_t(i) * std::size_t(w) + std::size_t(l)) * 4;
            };
            for (int l = 0; l < lines; ++l) {
                std::array<int, 4> sum{};
                for (int i = 0; i <= r && i < len; ++i)
                    for (std::size_t ch = 0; ch < 4; ++ch) sum[ch] += from[index(l, i) + ch];
                for (int i = 0; i < len; ++i) {
                    const std::size_t at = index(l, i);
                    for (std::size_t ch = 0; ch < 4; ++ch) to[at + ch] = (sum[ch] + r) / (2 * r + 1);
                    const int out = i - r, in = i + r + 1;
                    for (std::size_t ch = 0; ch < 4; ++ch) {
                        if (out >= 0) sum[ch] -= from[index(l, out) + ch];
                        if (in < len) sum[ch] += from[index(l, in) + ch];
                    }
                }
            }
        };
        for (const int r : boxRadii(sigma)) {
            if (r < 1) continue;
            pass(c, tmp, true, r);
            pass(tmp, c, false, r);
        }
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
                const int a = std::clamp(c[i + 3], 0, 255);
                row[x] = qRgba(std::min(c[i], a), std::min(c[i + 1], a), std::min(c[i + 2], a), a);
            }
        }
    }

    QImage& image_;
    QPainter p_;
    std::vector<std::unique_ptr<Layer>> layers_;
    State state_;
    std::vector<State> saved_;
};

} // namespace

struct QtCanvas::Fonts {
    QImage device{1, 1, QImage::Format_ARGB32_Premultiplied};
    std::map<std::tuple<double, int, double>, draw::FontMetrics> metrics;
    Fonts() {
        device.setDotsPerMeterX(dotsPerMeter72);
        device.setDotsPerMeterY(dotsPerMeter72);
    }
};

QtCanvas::QtCanvas() : fonts_(std::make_unique<Fonts>()) {}
QtCanvas::~QtCanvas() = default;

draw::FontMetrics QtCanvas::metrics(const draw::Font& font) {
    const auto key = std::make_tuple(font.size, font.weight, font.kerning);
    if (const auto it = fonts_->metrics.find(key); it != fonts_->metrics.end()) return it->second;
    const QFontMetricsF m(QtPainter::qtFont(font), &fonts_->device);
    const draw::FontMetrics out{m.ascent(), m.descent()};
    fonts_->metrics.emplace(key, out);
    return out;
}

double QtCanvas::width(std::string_view text, const draw::Font& font) {
    const Utf16 t = decode(text);
    QTextLayout layout(t.text, QtPainter::qtFont(font), &fonts_->device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double w = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        w = std::max(w, line.horizontalAdvance());
    }
    layout.endLayout();
    return w;
}

namespace {

// The text as Qt lays it out, with Japanese held together by word joiners where Japanese breaks no
// line (Qt would end a line between any two kana), and where each of its places came from. At the
// places of `breaks` a phrase too wide for its line may break after all.
struct Held {
    QString text;
    std::vector<qsizetype> from; // for each place of text, its place in the original, and one past its end
};

Held held(const QString& original, const std::vector<qsizetype>& breaks = {}) {
    Held out;
    // A number keeps its counter ("1年", "100日目") on its line too.
    QString joined;
    const QString phrased = heldPhrases(original);
    joined.reserve(phrased.size());
    for (qsizetype i = 0; i < phrased.size(); ++i) {
        if (i > 0 && phrased.at(i - 1).isDigit() && Phrases::scriptOf(phrased.at(i).unicode()) != Phrases::Script::other)
            joined += QChar(0x2060);
        joined += phrased.at(i);
    }
    out.text.reserve(joined.size());
    out.from.reserve(std::size_t(joined.size()) + 1);
    qsizetype j = 0;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        out.from.push_back(j);
        if (j < original.size() && joined.at(i) == original.at(j)) {
            out.text += joined.at(i);
            ++j;
        } else {
            const bool opens = std::find(breaks.begin(), breaks.end(), j) != breaks.end();
            out.text += opens ? QChar(0x200B) : joined.at(i);
        }
    }
    out.from.push_back(original.size());
    return out;
}

// What no Japanese line begins with: small kana, the long-vowel and wave marks, closing brackets and
// the stops.
bool neverStartsALine(char16_t c) {
    static constexpr std::u16string_view closing = u"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶー〜～、。，．！？!?）」』】…・";
    return closing.find(c) != std::u16string_view::npos;
}

bool japanese(const QString& text, qsizetype i) {
    return i >= 0 && i < text.size() && Phrases::scriptOf(text.at(i).unicode()) != Phrases::Script::other;
}

// Whether Qt's line break at `at`, its last resort for a Japanese phrase wider than the line, falls
// where a Japanese line must not break: inside a phrase or before what never starts a line.
bool badJapaneseBreak(const QString& text, qsizetype at) {
    if (at <= 0 || at >= text.size()) return false;
    qsizetype before = at - 1;
    while (before > 0 && !japanese(text, before) && neverStartsALine(text.at(before).unicode())) --before;
    if (!japanese(text, before)) return false;
    if (neverStartsALine(text.at(at).unicode())) return true;
    return japanese(text, at) && !Phrases::phraseBreakAt(text, at);
}

// Where a line breaks instead of at `at`: the latest place after the line's start where a line may
// begin and which takes at least two characters of the phrase to the next line, so that its last kana
// never stands alone. Absent when there is none.
std::optional<qsizetype> betterJapaneseBreak(const QString& text, qsizetype lineStart, qsizetype at) {
    // The phrase's end: where a kana or kanji begins a phrase, after a stop or where the script changes.
    qsizetype end = at;
    while (end < text.size() &&
           (end == at || neverStartsALine(text.at(end).unicode()) ||
            (japanese(text, end) && japanese(text, end - 1) && !Phrases::phraseBreakAt(text, end))))
        ++end;
    for (qsizetype q = at; q > lineStart; --q) {
        if (neverStartsALine(text.at(q).unicode())) continue;
        int taken = 0;
        for (qsizetype i = q; i < end; ++i) taken += neverStartsALine(text.at(i).unicode()) ? 0 : 1;
        if (taken >= 2) return q;
    }
    return std::nullopt;
}

} // namespace

std::vector<draw::TextLine> QtCanvas::lines(std::string_view text, const draw::Font& font, double width) {
    std::vector<draw::TextLine> out;
    if (text.empty()) return out;
    const Utf16 t = decode(text);
    const double limit = std::isfinite(width) ? std::max(width, 1.0) : 1e6;
    // A Japanese phrase wider than its line is broken where Japanese allows: laid out again with a
    // break opened there, once for each such line.
    std::vector<qsizetype> breaks;
    for (int round = 0;; ++round) {
        out.clear();
        const Held h = held(t.text, breaks);
        QTextLayout layout(h.text, QtPainter::qtFont(font), &fonts_->device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        std::optional<qsizetype> opened;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(limit);
            const auto from = std::size_t(h.from[std::size_t(line.textStart())]);
            const auto to = std::size_t(h.from[std::size_t(line.textStart() + line.textLength())]);
            const auto at = qsizetype(to);
            if (!opened && round < 16 && badJapaneseBreak(t.text, at)) {
                const auto better = betterJapaneseBreak(t.text, qsizetype(from), at);
                if (better && std::find(breaks.begin(), breaks.end(), *better) == breaks.end()) opened = better;
            }
            std::size_t end = to;
            // The line's own break is no part of it.
            while (end > from && t.text[qsizetype(end - 1)] == QChar::LineSeparator) --end;
            draw::TextLine l;
            l.start = t.bytes[from];
            l.length = t.bytes[end] - l.start;
            l.width = line.naturalTextWidth();
            l.rightToLeft = t.text.mid(qsizetype(from), qsizetype(end - from)).isRightToLeft();
            out.push_back(l);
        }
        layout.endLayout();
        if (!opened) return out;
        breaks.push_back(*opened);
    }
}

double QtCanvas::widestWord(std::string_view text, const draw::Font& font) {
    if (text.empty()) return 0;
    // Laid out with no room, every piece a line may not break inside takes a line of its own. A
    // Japanese phrase counts as far as six characters and a half: a wider one breaks by Japanese rules,
    // which want room for a kana with the marks that close it and the companion it takes along.
    const QString laid = held(decode(text).text).text;
    QTextLayout layout(laid, QtPainter::qtFont(font), &fonts_->device);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1);
        double w = line.naturalTextWidth();
        if (japanese(laid, line.textStart())) w = std::min(w, 6.5 * font.size);
        widest = std::max(widest, w);
    }
    layout.endLayout();
    return widest;
}

void paintOnto(QImage& image, double scale, const std::function<void(draw::Painter&)>& draw) {
    if (image.isNull() || !(scale > 0) || !std::isfinite(scale)) return;
    QtPainter painter(image, scale);
    draw(painter);
}

std::optional<draw::Image> QtCanvas::paint(int width, int height, double scale,
                                           const std::function<void(draw::Painter&)>& draw) {
    if (width < 1 || height < 1 || !(scale > 0) || !std::isfinite(scale)) return std::nullopt;
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.setDotsPerMeterX(dotsPerMeter72);
    image.setDotsPerMeterY(dotsPerMeter72);
    image.fill(Qt::transparent);
    {
        QtPainter painter(image, scale);
        draw(painter);
    }
    draw::Image out;
    out.width = width;
    out.height = height;
    out.premultiplied = true;
    out.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        std::copy_n(image.constScanLine(y), std::size_t(width) * 4, out.pixels.data() + std::size_t(y) * std::size_t(width) * 4);
    return out;
}

} // namespace pelorix::paint
