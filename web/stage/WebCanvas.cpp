/*
 * Measures, wraps and paints text, shapes and pictures with the browser's 2D canvas and returns
 * the result as RGBA bytes. The script functions share one context, Module.pelorix2d, which is
 * made on first use. Painting sizes and clears its canvas, lets the caller draw through a
 * WebPainter, then copies the pixels out. Measuring sets a font on that same context and reads the
 * text's size. Since size, transform and font are shared, one painting must end before another
 * begins, and the font is set again before each use.
 */
#include "web/stage/WebCanvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace pelorix::web {

namespace {

// One 2D context serves every picture: the one being painted, or a small one for measuring.
EM_JS(void, pelorixCanvasBegin, (int width, int height), {
    if (!Module.pelorix2d) {
        const canvas = document.createElement('canvas');
        // The pixels are read back after each painting, and this hint lets the browser keep them
        // where reading is cheap.
        Module.pelorix2d = canvas.getContext('2d', { willReadFrequently: true });
    }
    const c = Module.pelorix2d.canvas;
    c.width = Math.max(1, width);
    c.height = Math.max(1, height);
    Module.pelorix2d.setTransform(1, 0, 0, 1, 0, 0);
    Module.pelorix2d.clearRect(0, 0, c.width, c.height);
    Module.pelorix2d.globalAlpha = 1;
    Module.pelorix2d.shadowColor = 'rgba(0,0,0,0)';
});

// Makes the context itself when needed, because text may be measured before anything has been
// painted. Where the browser has no letterSpacing the kerning is left out, both in measuring and
// in drawing.
EM_JS(void, pelorixCanvasFont, (double size, int weight, double kerning), {
    if (!Module.pelorix2d) {
        const canvas = document.createElement('canvas');
        Module.pelorix2d = canvas.getContext('2d', { willReadFrequently: true });
    }
    const g = Module.pelorix2d;
    g.font = weight + ' ' + size + 'px sans-serif';
    if ('letterSpacing' in g) g.letterSpacing = kerning + 'px';
});

// Needs the context that pelorixCanvasFont makes, so a font must be set first. The length is in
// bytes, which lets a piece of a longer text be measured without a closing zero.
EM_JS(double, pelorixCanvasWidth, (const char* text, int length), {
    return Module.pelorix2d.measureText(UTF8ToString(text, length)).width;
});

// Prefers the font's own ascent, which is the same for any text. The fallback is the height of the
// two sample letters, a tall one and one that reaches below the baseline.
EM_JS(double, pelorixCanvasAscent, (), {
    const m = Module.pelorix2d.measureText('Hg');
    return m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : m.actualBoundingBoxAscent;
});

EM_JS(double, pelorixCanvasDescent, (), {
    const m = Module.pelorix2d.measureText('Hg');
    return m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent : m.actualBoundingBoxDescent;
});

// Each number is an operation that WebPainter passes as a bare literal, so a change here must be
// made there too. Unused arguments are passed as 0.
EM_JS(void, pelorixCanvasCall, (int op, double a, double b, double c, double d, double e, double f, double g), {
    const x = Module.pelorix2d;
    switch (op) {
    case 0: x.save(); break;
    case 1: x.restore(); break;
    case 2: x.translate(a, b); break;
    case 3: x.rotate(a); break;
    case 4: x.scale(a, b); break;
    // The canvas ignores an alpha outside 0 to 1 and would keep the old one, so it is clamped.
    case 5: x.globalAlpha = Math.min(1, Math.max(0, a)); break;
    case 6: x.beginPath(); break;
    case 7: x.moveTo(a, b); break;
    case 8: x.lineTo(a, b); break;
    case 9: x.quadraticCurveTo(a, b, c, d); break;
    // A negative radius makes the canvas throw, hence the lower limit of 0. Any f but 0 draws
    // counterclockwise.
    case 10: x.arc(a, b, Math.max(0, c), d, e, f !== 0); break;
    // The move to the ellipse's own starting point keeps the canvas from joining it to the
    // previous shape with a line. With centre 10, 20, radius 5 and no rotation that point is 15,
    // 20.
    case 11: x.moveTo(a + c * Math.cos(e), b + c * Math.sin(e)); x.ellipse(a, b, Math.max(0, c), Math.max(0, d), e, 0, 2 * Math.PI); x.closePath(); break;
    case 12: x.rect(a, b, c, d); break;
    case 13:
      // Browsers without roundRect get square corners instead of an error.
      if (x.roundRect) x.roundRect(a, b, c, d, Math.max(0, e));
      else x.rect(a, b, c, d);
      break;
    case 14: x.closePath(); break;
    }
});

// Colour parts come in as 0 to 1 and go out as 0 to 255, so 0.5 becomes 128, while alpha stays as
// it is. The canvas does not apply its transform to shadow offsets and blur, so these count in
// canvas pixels.
EM_JS(void, pelorixCanvasShadow, (double r, double g, double b, double a, double dx, double dy, double blur), {
    const x = Module.pelorix2d;
    x.shadowColor = 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    x.shadowOffsetX = dx;
    x.shadowOffsetY = dy;
    x.shadowBlur = blur;
});

// Fills whatever path the context holds, so the path must have been traced just before.
EM_JS(void, pelorixCanvasFill, (double r, double g, double b, double a), {
    const x = Module.pelorix2d;
    x.fillStyle = 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    x.fill();
});

// The two points are in the same coordinates as the path. Beyond them the canvas continues the end
// colours.
EM_JS(void, pelorixCanvasGradient,
      (double x0, double y0, double x1, double y1, double r0, double g0, double b0, double a0, double r1, double g1,
       double b1, double a1), {
    const x = Module.pelorix2d;
    const gr = x.createLinearGradient(x0, y0, x1, y1);
    const css = (r, g, b, a) => 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    gr.addColorStop(0, css(r0, g0, b0, a0));
    gr.addColorStop(1, css(r1, g1, b1, a1));
    x.fillStyle = gr;
    x.fill();
});

EM_JS(void, pelorixCanvasStroke, (double r, double g, double b, double a, double width), {
    const x = Module.pelorix2d;
    x.strokeStyle = 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    x.lineWidth = width;
    x.stroke();
});

// py is the baseline, not the top of the text. The font is the one last set on the context.
EM_JS(void, pelorixCanvasText, (const char* text, int length, double r, double g, double b, double a, double px, double py), {
    const x = Module.pelorix2d;
    x.fillStyle = 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    x.textBaseline = 'alphabetic';
    x.fillText(UTF8ToString(text, length), px, py);
});

// Draws part of a picture (RGBA bytes) scaled into a rectangle, through a scratch canvas, since image
// data cannot be drawn with a transform or scaled directly.
EM_JS(void, pelorixCanvasImage,
      (const unsigned char* pixels, int width, int height, int premultiplied, double sx, double sy, double sw,
       double sh, double dx, double dy, double dw, double dh), {
    if (!Module.pelorixScratch) Module.pelorixScratch = document.createElement('canvas').getContext('2d');
    const s = Module.pelorixScratch;
    s.canvas.width = width;
    s.canvas.height = height;
    const data = s.createImageData(width, height);
    const n = width * height * 4;
    for (let i = 0; i < n; i += 4) {
        const a = HEAPU8[pixels + i + 3];
        // Image data on a canvas has straight alpha, so premultiplied colours are divided back: a
        // red of 20 at alpha 51 has a factor of 5 and becomes 100. Alpha 0 keeps the factor 1,
        // which avoids dividing by zero.
        const k = premultiplied && a > 0 ? 255 / a : 1;
        // The limit matters for a colour larger than its alpha, which would go past 255.
        data.data[i] = Math.min(255, Math.round(HEAPU8[pixels + i] * k));
        data.data[i + 1] = Math.min(255, Math.round(HEAPU8[pixels + i + 1] * k));
        data.data[i + 2] = Math.min(255, Math.round(HEAPU8[pixels + i + 2] * k));
        data.data[i + 3] = a;
    }
    s.putImageData(data, 0, 0);
    Module.pelorix2d.drawImage(s.canvas, sx, sy, sw, sh, dx, dy, dw, dh);
});

// Copies the picture out, premultiplied.
EM_JS(int, pelorixCanvasRead, (unsigned char* out, int width, int height), {
    const data = Module.pelorix2d.getImageData(0, 0, width, height).data;
    if (data.length !== width * height * 4) return 0;
    for (let i = 0; i < data.length; i += 4) {
        // The canvas hands out straight alpha, so the colours are multiplied here: 100 at alpha 51
        // becomes 20.
        const a = data[i + 3];
        HEAPU8[out + i] = Math.round(data[i] * a / 255);
        HEAPU8[out + i + 1] = Math.round(data[i + 1] * a / 255);
        HEAPU8[out + i + 2] = Math.round(data[i + 2] * a / 255);
        HEAPU8[out + i + 3] = a;
    }
    return 1;
});

// Not-a-number and infinity become 0. Written into a CSS colour they would make it invalid, and
// the canvas would silently keep the previous colour.
double unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Replaces values that would make the font text invalid, since the canvas ignores such a text and
// keeps the old font. A size that is zero, negative or not finite becomes 12.
void useFont(const draw::Font& font) {
    pelorixCanvasFont(std::isfinite(font.size) && font.size > 0 ? font.size : 12, std::clamp(font.weight, 100, 900),
                      std::isfinite(font.kerning) ? font.kerning : 0);
}

// Holds no state of its own: each call acts on the shared context, so a painter is of use only
// while paint runs its callback.
class WebPainter final : public draw::Painter {
  public:
    void save() override { pelorixCanvasCall(0, 0, 0, 0, 0, 0, 0, 0); }
    void restore() override { pelorixCanvasCall(1, 0, 0, 0, 0, 0, 0, 0); }
    void translate(double x, double y) override { pelorixCanvasCall(2, x, y, 0, 0, 0, 0, 0); }
    void rotate(double radians) override { pelorixCanvasCall(3, radians, 0, 0, 0, 0, 0, 0); }
    void scale(double x, double y) override { pelorixCanvasCall(4, x, y, 0, 0, 0, 0, 0); }
    // Sets the alpha outright instead of multiplying it with the current one; restore brings back
    // the saved value.
    void setAlpha(double alpha) override { pelorixCanvasCall(5, unit(alpha), 0, 0, 0, 0, 0, 0); }
    // The shadow applies to everything drawn afterwards, until it is set again or restore undoes
    // it.
    void setShadow(draw::Rgba c, double dx, double dy, double blur) override {
        pelorixCanvasShadow(unit(c.r), unit(c.g), unit(c.b), unit(c.a), dx, dy, std::max(0.0, blur));
    }
    void fill(const draw::Path& path, draw::Rgba c) override {
        trace(path);
        pelorixCanvasFill(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
    }
    void fillGradient(const draw::Path& path, double x0, double y0, double x1, double y1, draw::Rgba from,
                      draw::Rgba to) override {
        trace(path);
        pelorixCanvasGradient(x0, y0, x1, y1, unit(from.r), unit(from.g), unit(from.b), unit(from.a), unit(to.r),
                              unit(to.g), unit(to.b), unit(to.a));
    }
    void stroke(const draw::Path& path, draw::Rgba c, double width) override {
        trace(path);
        pelorixCanvasStroke(unit(c.r), unit(c.g), unit(c.b), unit(c.a), std::max(0.0, width));
    }
    void text(std::string_view text, const draw::Font& font, draw::Rgba c, double x, double baseline) override {
        useFont(font);
        pelorixCanvasText(text.data(), int(text.size()), unit(c.r), unit(c.g), unit(c.b), unit(c.a), x, baseline);
    }

    void image(const draw::Image& picture, double sx, double sy, double sw, double sh, double x, double y, double w,
               double h) override {
        // The check comes before the script call, which reads width * height * 4 bytes from the
        // picture without testing their number.
        if (!picture.valid()) return;
        for (const double v : {sx, sy, sw, sh, x, y, w, h})
            if (!std::isfinite(v)) return;
        pelorixCanvasImage(picture.pixels.data(), picture.width, picture.height, picture.premultiplied ? 1 : 0, sx, sy,
                           sw, sh, x, y, w, h);
    }

  private:
    // Replays the path's steps into the context. It starts a new path first, since otherwise the
    // shapes of the previous call would be painted again.
    static void trace(const draw::Path& path) {
        using Op = draw::Path::Op;
        pelorixCanvasCall(6, 0, 0, 0, 0, 0, 0, 0);
        for (const auto& s : path.steps()) {
            const double* v = s.v;
            switch (s.op) {
            case Op::move: pelorixCanvasCall(7, v[0], v[1], 0, 0, 0, 0, 0); break;
            case Op::line: pelorixCanvasCall(8, v[0], v[1], 0, 0, 0, 0, 0); break;
            case Op::quad: pelorixCanvasCall(9, v[0], v[1], v[2], v[3], 0, 0, 0); break;
            case Op::arc: pelorixCanvasCall(10, v[0], v[1], v[2], v[3], v[4], v[5], 0); break;
            case Op::ellipse: pelorixCanvasCall(11, v[0], v[1], v[2], v[3], v[4], 0, 0); break;
            case Op::rect: pelorixCanvasCall(12, v[0], v[1], v[2], v[3], 0, 0, 0); break;
            case Op::roundRect: pelorixCanvasCall(13, v[0], v[1], v[2], v[3], v[4], 0, 0); break;
            case Op::close: pelorixCanvasCall(14, 0, 0, 0, 0, 0, 0, 0); break;
            }
        }
    }
};

// The length of the UTF-8 character starting with this byte (1 for a stray byte).
std::size_t characterLength(unsigned char b) {
    // Bytes that cannot start a character, such as continuation bytes, C0 and C1, count as 1. The
    // result is never 0, so the wrapping loop always moves on.
    if (b >= 0xF0 && b < 0xF5) return 4;
    if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
    if (b >= 0xC2) return 2;
    return 1;
}

} // namespace

draw::FontMetrics WebCanvas::metrics(const draw::Font& font) {
    useFont(font);
    return {pelorixCanvasAscent(), pelorixCanvasDescent()};
}

// Trailing blanks count here, unlike in lines.
double WebCanvas::width(std::string_view text, const draw::Font& font) {
    useFont(font);
    return pelorixCanvasWidth(text.data(), int(text.size()));
}

// Wraps at spaces and newlines. Each line is given as a byte offset and length into the text, with
// its measured width, so the caller needs the same text to use them. The width is measured afresh
// from the line's start for each added character, because the widths of single characters need not
// add up to that of the whole.
std::vector<draw::TextLine> WebCanvas::lines(std::string_view text, const draw::Font& font, double most) {
    useFont(font);
    // Blanks at the end are left out, so a space that hangs over the edge does not force a break.
    const auto measure = [&](std::size_t start, std::size_t length) {
        std::size_t end = start + length;
        while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
        return pelorixCanvasWidth(text.data() + start, int(end - start));
    };
    std::vector<draw::TextLine> out;
    std::size_t paragraph = 0;
    // The comparison includes the end, so an empty text still gives one empty line and "a\n" gives
    // two.
    while (paragraph <= text.size()) {
        std::size_t end = text.find('\n', paragraph);
        if (end == std::string_view::npos) end = text.size();
        // Greedy: as many words as fit; a word wider than the line is broken between characters.
        std::size_t start = paragraph;
        std::size_t at = paragraph;
        std::size_t lastBreak = std::string_view::npos;
        while (at < end) {
            // Steps by whole characters, so a break never splits one; the minimum handles a
            // character cut off at the end.
            const std::size_t next = std::min(end, at + characterLength(static_cast<unsigned char>(text[at])));
            // The second condition lets each line keep at least one character. Without it, a width
            // smaller than a single character would loop for ever.
            if (measure(start, next - start) > most && at > start) {
                // Breaks after the last space if there is one, else before the character that did
                // not fit. If "one two" overflows at the w, the last break is 4, so the line is
                // the first 4 bytes and the next one starts at the t.
                std::size_t cut = lastBreak != std::string_view::npos && lastBreak > start ? lastBreak : at;
                out.push_back({start, cut - start, measure(start, cut - start), false});
                start = cut;
                while (start < end && text[start] == ' ') ++start;
                // Scanning begins again at the new line, and the old break is forgotten because it
                // lies behind.
                at = start;
                lastBreak = std::string_view::npos;
                continue;
            }
            // The break lies after the space, so the space belongs to the upper line's length but
            // not to its width.
            if (text[at] == ' ') lastBreak = next;
            at = next;
        }
        // Adds what is left of the paragraph, which is also how an empty paragraph gets its line.
        out.push_back({start, end - start, measure(start, end - start), false});
        paragraph = end + 1;
    }
    return out;
}

std::optional<draw::Image> WebCanvas::paint(int width, int height, double scale,
                                            const std::function<void(draw::Painter&)>& draw) {
    // Written as a negated comparison so that a scale that is not a number is refused too. The
    // largest picture, 8192 by 8192, takes 256 MiB.
    if (width < 1 || height < 1 || width > 8192 || height > 8192 || !(scale > 0)) return std::nullopt;
    pelorixCanvasBegin(width, height);
    // Width and height are in pixels while the callback draws in scaled units: at scale 2, a
    // picture 200 wide is 100 units across.
    pelorixCanvasCall(4, scale, scale, 0, 0, 0, 0, 0);
    WebPainter painter;
    // Without a callback the result is a fully transparent picture.
    if (draw) draw(painter);
    draw::Image image;
    image.width = width;
    image.height = height;
    // Must agree with pelorixCanvasRead, which multiplies the colours by alpha.
    image.premultiplied = true;
    image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    if (!pelorixCanvasRead(image.pixels.data(), width, height)) return std::nullopt;
    return image;
}

} // namespace pelorix::web
