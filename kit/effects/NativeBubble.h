#pragma once
// The speech bubble's picture: measures the frame's text, asks BubbleSpot where the box goes, keeps
// the wrapping width steady from frame to frame, and paints the bubble (a rounded box with a soft
// shadow, a tail and the wrapped text) only when something it shows has changed. Points throughout;
// the picture is painted at the target's pixels per point. It follows the desktop's light or dark
// appearance.
#include "draw/Painter.h"
#include "effects/BubbleSpot.h"
#include "core/FrameDescription.h"
#include "platform/Plane.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <tuple>

namespace pelorix::Brain {

class NativeBubble {
  public:
    using Size = Plane::Size;
    struct Measured {
        Size drawn;  // the box
        Size placed; // the box in whole points
    };
    // What the current picture shows.
    struct Look {
        std::string text;
        bool shout = false;
        std::optional<double> maxWidth; // wrapping width of the box, padding included
        double tail = 0;                // x of the tail's tip from the box's left edge
        bool dark = false;
        double scale = 1; // pixels per point
        friend bool operator==(const Look&, const Look&) = default;
    };

    static constexpr double padX = 10, padY = 6, corner = 10, margin = 6, tailWidth = 10, tailHeight = 5;
    static constexpr double lineHeight = 1.3;
    // The most lines a bubble shows; a longer text is cut after them (the bubble would not fit on
    // any screen, nor its picture in a texture), its last line ending in an ellipsis.
    static constexpr int mostLines = 40;
    static constexpr std::string_view ellipsis = "\u2026";

    // A text's lines at a wrapping width (text only), at most mostLines, and whether more were cut.
    struct Wrapped {
        std::vector<draw::TextLine> lines;
        bool cut = false;
    };
    static Wrapped wrap(draw::Canvas& canvas, const std::string& text, bool shout, double width);

    static draw::Font font(bool shout);
    // The box's size for a text wrapped within maxWidth (padding included).
    static Measured measure(draw::Canvas& canvas, const std::string& text, bool shout, double maxWidth);
    static Measured measure(const Wrapped& wrapped, bool shout, double maxWidth);
    // Lays the bubble out for the frame's record on a stage `width` points wide, painting a new
    // picture when the look changed; the placement (always given).
    std::optional<BubbleSpot::Spot> layout(const FrameDescription::Bubble& bubble, double width, double scale,
                                           draw::Canvas& canvas);
    // The picture of a look with a box of that size: margin, box, tail and text; absent when it
    // cannot be made.
    static std::optional<draw::Image> draw(const Look& look, Size box, draw::Canvas& canvas,
                                           const Wrapped* laid = nullptr);
    // The wrapping width draw lays a look's text out at in a box of that size.
    static double drawnWrap(const Look& look, Size box);
    // Forgets the placement (no bubble is shown).
    void forget() {
        side.reset();
        spot.reset();
    }

    std::optional<Look> look;
    std::shared_ptr<const draw::Image> picture;
    Size box;
    std::optional<int> side;
    std::optional<double> appliedMaxWidth;
    std::optional<BubbleSpot::Spot> spot;
    int made = 0;
    std::optional<bool> forceDark;
    bool systemDark = false; // the desktop's appearance, kept up to date by the owner
    int wrapped = 0;         // texts laid out into lines

  private:
    // The shown text's lines, laid out once per text, tone and width: a long text is not laid out
    // again at every frame.
    const Wrapped& keptWrap(draw::Canvas& canvas, const std::string& text, bool shout, double width);
    struct Kept {
        bool shout = false;
        double width = 0;
        Wrapped wrapped;
    };
    std::string keptText_;
    std::vector<Kept> kept_;
    // The width of the text's widest word, measured once per text and tone.
    double keptWhole(draw::Canvas& canvas, const std::string& text, bool shout);
    std::string keptWholeText_;
    bool keptWholeShout_ = false;
    std::optional<double> keptWhole_;
};

// The giggle words' pictures: a word with a soft glow, cached by text, appearance and scale.
class NativeGiggleText {
  public:
    struct Word {
        std::shared_ptr<const draw::Image> picture;
        double width = 0, height = 0; // points
    };
    static constexpr std::size_t mostCached = 25;
    static draw::Font font() { return {12, 600, 0.24}; }

    std::optional<Word> texture(std::string_view word, double scale, draw::Canvas& canvas);

    std::optional<bool> forceDark;
    bool systemDark = false;
    int drawnWords = 0;
    int asked = 0; // calls of texture(), for the cache's hit rate

  private:
    struct Key {
        std::string text;
        bool dark = false;
        double scale = 1;
        // Written out: the web build's standard library has no three-way comparison of strings.
        friend bool operator<(const Key& a, const Key& b) {
            return std::tie(a.text, a.dark, a.scale) < std::tie(b.text, b.dark, b.scale);
        }
    };
    std::map<Key, Word> made_;
};

} // namespace pelorix::Brain
