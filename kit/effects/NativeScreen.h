#pragma once
// The television's picture: a small bitmap repainted with the current episode of the screen's channel
// while the screen is on, at most once every 0.12 s. Each of the ten shows is a tiny looping cartoon
// painted from nothing but the episode and its time, so the same episode at the same time always
// gives the same picture. Painted through the picture painter (pixels, y downward).
#include "draw/Painter.h"
#include "effects/Episode.h"
#include "effects/TVClips.h"
#include "protocol/Brain.h"

#include <memory>

namespace pelorix::Brain {

class NativeScreen {
  public:
    static constexpr int width = 224, height = 148;
    // The shortest time between two paints, seconds.
    static constexpr double every = 0.12;

    // The colours every painter uses.
    struct Pen {
        static constexpr draw::Rgba white{1, 1, 1, 1};
        static constexpr draw::Rgba ink{29.0 / 255, 27.0 / 255, 34.0 / 255, 1};
        // Hue in degrees (any value), saturation and lightness in percent.
        static draw::Rgba hsl(double hue, double saturation, double lightness, double alpha = 1);
    };

    // random: the source of the episodes' seeds; the first episode is drawn here.
    explicit NativeScreen(Brain::Random random);

    // Once per frame: true when the picture was painted anew.
    bool update(bool on, double channel, double now, draw::Canvas& canvas);

    // One frame of episode e at its time t on a canvas w × h, with the glare over it.
    static void paint(draw::Painter& pen, double w, double h, const Episode& e, double t);
    // The whole picture of the screen's size, as update paints it.
    static std::optional<draw::Image> picture(const Episode& e, double t, draw::Canvas& canvas);
    // One frame of a pre-rendered clip: the cell of its sheet scaled to fill w × h, or a dark picture
    // when there is no sheet or the cell does not lie inside it; the glare over either.
    static void paint(draw::Painter& pen, double w, double h, const draw::Image* sheet, const Brain::TVClips::Cell& cell);
    // The screen-sized picture of a clip's frame.
    static std::optional<draw::Image> picture(const draw::Image* sheet, const Brain::TVClips::Cell& cell,
                                              draw::Canvas& canvas);

    Episode show;
    double shownFrom = -1; // frame time of the episode's first paint
    double drawnAt = -1;   // frame time of the last paint; -1: paint at the next update
    bool on = false;
    double channel = 0;
    std::shared_ptr<const draw::Image> image; // the last picture
    int painted = 0;
    Brain::Random random;
};

} // namespace pelorix::Brain
