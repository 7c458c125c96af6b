/*
 * Lays out and paints the speech bubble, and paints the giggle words as textures. layout() wraps
 * the text, asks BubbleSpot for a place, and wraps again if that place is narrower; draw() then
 * paints the very lines the box was measured from. Wraps, the widest word and the finished picture
 * are kept between calls, so an unchanged bubble costs no new wrapping or painting.
 * NativeGiggleText::texture() keeps its own cache, keyed by word, darkness and scale.
 */
#include "effects/NativeBubble.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

constexpr draw::Rgba boxLight = draw::Rgba::hex(0xFFFFFF, 0.96), boxDark = draw::Rgba::hex(0x2C2C2E, 0.96);
constexpr draw::Rgba textLight = draw::Rgba::hex(0x1D1D1F), textDark = draw::Rgba::hex(0xF5F5F7);
constexpr draw::Rgba shadow{0, 0, 0, 0.25};
constexpr draw::Rgba wordLight = draw::Rgba::hex(0x3A3A3C), wordDark = draw::Rgba::hex(0xF5F5F7);
constexpr draw::Rgba glowLight{1, 1, 1, 0.9}, glowDark{0, 0, 0, 0.75};

// The end of a text that fits its last line with the ellipsis: trailing spaces and, while it is too
// wide, whole characters are dropped.
std::string ended(draw::Canvas& canvas, std::string_view line, const draw::Font& f, double width) {
    std::string s(line);
    const auto trim = [&] {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    };
    trim();
    // The width is measured with the ellipsis attached, because that is what gets drawn. If
    // nothing fits, the text empties and the ellipsis alone is returned.
    while (!s.empty() && canvas.width(s + std::string(NativeBubble::ellipsis), f) > width) {
        // One character: the continuation bytes of UTF-8 and their lead.
        while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
        if (!s.empty()) s.pop_back();
        trim();
    }
    return s + std::string(NativeBubble::ellipsis);
}

} // namespace

NativeBubble::Wrapped NativeBubble::wrap(draw::Canvas& canvas, const std::string& text, bool shout, double width) {
    Wrapped w;
    w.lines = canvas.lines(text, font(shout), width);
    // The surplus lines are dropped here, and cut tells draw() to end the last kept line with an
    // ellipsis.
    if (w.lines.size() > std::size_t(mostLines)) {
        w.lines.resize(std::size_t(mostLines));
        w.cut = true;
    }
    return w;
}

double NativeBubble::keptWhole(draw::Canvas& canvas, const std::string& text, bool shout) {
    // Holds the result for one text and style; the empty optional forces the first measurement
    // even when the text equals the initial one.
    if (text != keptWholeText_ || shout != keptWholeShout_ || !keptWhole_) {
        keptWholeText_ = text;
        keptWholeShout_ = shout;
        keptWhole_ = canvas.widestWord(text, font(shout));
    }
    return *keptWhole_;
}

const NativeBubble::Wrapped& NativeBubble::keptWrap(draw::Canvas& canvas, const std::string& text, bool shout,
                                                    double width) {
    // Entries belong to a single text, so a new text discards them all. The returned reference
    // points into kept_, so it must not be used after another call that may add or erase entries.
    if (text != keptText_) {
        keptText_ = text;
        kept_.clear();
    }
    for (const Kept& k : kept_)
        if (k.shout == shout && k.width == width) return k.wrapped;
    // A few widths of one text: the room beside the pet and the picture's own.
    if (kept_.size() >= 6) kept_.erase(kept_.begin());
    ++wrapped;
    kept_.push_back({shout, width, wrap(canvas, text, shout, width)});
    return kept_.back().wrapped;
}

draw::Font NativeBubble::font(bool shout) { return shout ? draw::Font{18.4, 700} : draw::Font{12, 500}; }

NativeBubble::Measured NativeBubble::measure(draw::Canvas& canvas, const std::string& text, bool shout,
                                             double maxWidth) {
    return measure(wrap(canvas, text, shout, std::max(1.0, maxWidth - 2 * padX)), shout, maxWidth);
}

NativeBubble::Measured NativeBubble::measure(const Wrapped& wrapped, bool shout, double maxWidth) {
    const double inner = std::max(1.0, maxWidth - 2 * padX);
    const draw::Font f = font(shout);
    const std::vector<draw::TextLine>& lines = wrapped.lines;
    double widest = 0;
    for (const draw::TextLine& line : lines) widest = std::max(widest, line.width);
    Measured m;
    // Without lines the box is just its padding wide but still one line high. Otherwise the widest
    // line sets the width, never beyond the inner limit.
    m.drawn.width = lines.empty() ? 2 * padX : std::min(inner, widest) + 2 * padX;
    m.drawn.height = f.size * lineHeight * double(std::max<std::size_t>(lines.size(), 1)) + 2 * padY;
    // Placement works with whole points, while the picture keeps the exact size so that the
    // measured lines still fit.
    m.placed = {std::round(m.drawn.width), std::round(m.drawn.height)};
    return m;
}

std::optional<BubbleSpot::Spot> NativeBubble::layout(const FrameDescription::Bubble& b, double width, double scale,
                                                     draw::Canvas& canvas) {
    // A view 400 wide allows 300, one 200 wide allows 192.
    double maxW = std::min(width - 8, 300.0);
    const auto measured = [&](double w) {
        return measure(keptWrap(canvas, b.text, b.shout, std::max(1.0, w - 2 * padX)), b.shout, w);
    };
    Measured m = measured(maxW);
    // The widest single word plus padding, handed to BubbleSpot along with the measured size.
    const double whole = keptWhole(canvas, b.text, b.shout) + 2 * padX;
    BubbleSpot::Spot at = BubbleSpot::spot(b.x, b.top, width, m.placed.width, m.placed.height, b.ceiling, b.beside,
                                           b.away, side, whole);
    if (!at.maxWidth) {
        appliedMaxWidth.reset();
    } else {
        // With 120 applied, a limit of 128 on the same side stays at 120, while 135 is taken. A
        // smaller limit is taken at once, since the text would not fit otherwise.
        double limit = *at.maxWidth;
        // A limit that grows by 10 points or less keeps the previous width: no re-wrapping while the
        // room beside the pet changes by a few points.
        if (appliedMaxWidth && side && *side == at.side && limit > *appliedMaxWidth && limit - *appliedMaxWidth <= 10)
            limit = *appliedMaxWidth;
        m = measured(limit);
        // The second call passes the side just chosen instead of the remembered one, because the
        // text was wrapped for the room on that side.
        at = BubbleSpot::spot(b.x, b.top, width, m.placed.width, m.placed.height, b.ceiling, b.beside, b.away,
                              at.side, whole);
        // Stores the width really used, not the one offered, so small growths add up: from 120,
        // offers of 128 and then 131 end in 131.
        appliedMaxWidth = limit;
        maxW = limit;
    }
    side = at.side;
    spot = at;
    box = m.drawn;

    // Look gathers what the picture depends on; the box size is left out because it follows from
    // text, style and width. A forced darkness wins over the system's.
    Look next{b.text, b.shout, maxW, at.tail, forceDark.value_or(systemDark), scale};
    if (!look || *look != next || !picture) {
        // The lines the box was measured for: laid out again at another width they could differ.
        const Wrapped& laid = keptWrap(canvas, next.text, next.shout, drawnWrap(next, box));
        std::optional<draw::Image> image = draw(next, box, canvas, &laid);
        // A failed drawing leaves picture null, which makes the next layout() try again even if
        // the look is unchanged.
        picture = image ? std::make_shared<const draw::Image>(std::move(*image)) : nullptr;
        look = std::move(next);
        ++made;
    }
    return spot;
}

double NativeBubble::drawnWrap(const Look& look, Size box) {
    // The same subtraction as in layout(), so the width matches exactly and keptWrap() finds the
    // lines already wrapped.
    if (look.maxWidth) return std::max(1.0, *look.maxWidth - 2 * padX);
    // The extra half point keeps rounding from breaking a line that fills the box exactly.
    return std::max(1.0, box.width - 2 * padX + 0.5);
}

std::optional<draw::Image> NativeBubble::draw(const Look& look, Size box, draw::Canvas& canvas, const Wrapped* laid) {
    const double s = look.scale;
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones.
    if (!(s > 0) || !std::isfinite(s)) return std::nullopt;
    // The margin surrounds the box on all sides and leaves room for the shadow; the tail adds
    // height below.
    const double pw = std::ceil((box.width + 2 * margin) * s), ph = std::ceil((box.height + 2 * margin + tailHeight) * s);
    // Beyond any texture a GPU takes.
    if (!(pw > 0) || !(ph > 0) || pw > 16384 || ph > 16384) return std::nullopt;
    const draw::Font f = font(look.shout);
    const draw::FontMetrics fm = canvas.metrics(f);
    // Without lines from the caller, draw() wraps the text itself at the width drawnWrap() gives.
    const Wrapped own = laid ? Wrapped{} : wrap(canvas, look.text, look.shout, drawnWrap(look, box));
    const Wrapped& wrapped = laid ? *laid : own;
    const std::vector<draw::TextLine>& lines = wrapped.lines;
    const draw::Rgba fill = look.dark ? boxDark : boxLight, ink = look.dark ? textDark : textLight;
    return canvas.paint(int(pw), int(ph), s, [&](draw::Painter& p) {
        p.setShadow(shadow, 0, 1, 4);
        p.fill(draw::Path().roundRect(margin, margin, box.width, box.height, corner), fill);
        // The shadow is switched off before the tail and the text, which would otherwise cast one
        // onto the box.
        p.setShadow({0, 0, 0, 0}, 0, 0, 0);
        const double t = look.tail + margin, base = box.height + margin;
        p.fill(draw::Path()
                   .moveTo(t - tailWidth / 2, base)
                   .lineTo(t + tailWidth / 2, base)
                   .lineTo(t, base + tailHeight)
                   .close(),
               fill);
        // lead is half of what the line height leaves over beyond ascent and descent, so the
        // glyphs sit centred in their line.
        const double h = f.size * lineHeight, lead = (h - (fm.ascent + fm.descent)) / 2;
        const double textWidth = box.width - 2 * padX;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const draw::TextLine& line = lines[i];
            // Right-to-left lines are pushed to the right edge of the text area; a line wider than
            // that area starts at its left edge.
            const double x = margin + padX + (line.rightToLeft ? std::max(0.0, textWidth - line.width) : 0);
            const std::string_view shown = std::string_view(look.text).substr(line.start, line.length);
            const double y = double(i) * h + 2 * padY + lead + fm.ascent;
            // A cut text says so at the end of its last line.
            if (wrapped.cut && i + 1 == lines.size())
                p.text(ended(canvas, shown, f, textWidth + 0.5), f, ink, x, y);
            else
                p.text(shown, f, ink, x, y);
        }
    });
}

std::optional<NativeGiggleText::Word> NativeGiggleText::texture(std::string_view word, double scale,
                                                                draw::Canvas& canvas) {
    ++asked;
    Key key{std::string(word), forceDark.value_or(systemDark), scale};
    if (const auto it = made_.find(key); it != made_.end()) return it->second;
    // A full cache is emptied as a whole. Words already handed out keep their image through the
    // shared pointer.
    if (made_.size() >= mostCached) made_.clear();

    if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
    const draw::Font f = font();
    const double w = canvas.width(word, f);
    const draw::FontMetrics fm = canvas.metrics(f);
    // Five points on each side hold the glow, whose widest blur is 4; the text below starts at x =
    // 5 for the same reason.
    const double width = w + 10, height = fm.ascent + fm.descent + 10;
    const double pw = std::ceil(width * scale), ph = std::ceil(height * scale);
    if (!(pw >= 1) || !(ph > 0) || pw > 16384 || ph > 16384) return std::nullopt;
    const draw::Rgba ink = key.dark ? wordDark : wordLight, glow = key.dark ? glowDark : glowLight;
    std::optional<draw::Image> image = canvas.paint(int(pw), int(ph), scale, [&](draw::Painter& p) {
        const double baseline = height - 5 - fm.descent;
        // Two passes with blurs of 4 and 2 build up a soft halo with a denser core, and the last
        // pass without shadow puts clean ink on top.
        p.setShadow(glow, 0, 0, 4);
        p.text(word, f, ink, 5, baseline);
        p.setShadow(glow, 0, 0, 2);
        p.text(word, f, ink, 5, baseline);
        p.setShadow({0, 0, 0, 0}, 0, 0, 0);
        p.text(word, f, ink, 5, baseline);
    });
    // Failures are not cached, so the next request for the word tries again.
    if (!image) return std::nullopt;
    Word out{std::make_shared<const draw::Image>(std::move(*image)), width, height};
    made_.emplace(std::move(key), out);
    ++drawnWords;
    return out;
}

} // namespace pelorix::Brain
