/*
 * Paints ten looping cartoons into a small bitmap and decides when that bitmap is due again. On a
 * channel change update draws a new episode, works out how long it has been showing and hands both
 * to picture, which lays an opaque ground and calls paint; paint picks the painter by the show's
 * name and adds the glare last. The painters keep nothing between frames: positions are recomputed
 * from the size, the episode, the time and a random sequence restarted for each picture. Motion is
 * therefore written as wrapped functions of time, never as steps added to a stored position.
 */
#include "effects/NativeScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix::Brain {

namespace {

using draw::Path;
using draw::Rgba;
using Pen = NativeScreen::Pen;
constexpr double pi = std::numbers::pi;

Rgba rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
Rgba hsl(double h, double s, double l, double a = 1) { return Pen::hsl(h, s, l, a); }
// Truncates toward zero, so a negative x keeps its sign: 2.75 gives 0.75 but -0.25 stays -0.25.
// wrapHue floors instead and brings -30 to 330.
double fract(double x) { return x - std::trunc(x); }
// A hue brought into 0 … 360.
double wrapHue(double h) { return h - 360 * std::floor(h / 360); }

// The episode's random source, replayed from its start for every picture.
struct Draws {
    // The order of calls is part of the picture. A painter must take the same draws in the same
    // order at any time t; one taken in some frames and not in others would shift all later values
    // and make things jump. Draws that follow one another sit in separate declarators, because C++
    // does not fix the order of operands within one expression.
    Brain::Seeded seeded;
    double operator()() { return seeded.next(); }
};

// The screen's glare over every picture: white at 0.16 in the top left corner, gone by the middle.
void glare(draw::Painter& p, double w, double h) {
    p.fillGradient(Path().rect(0, 0, w, h), 0, 0, w / 2, h / 2, {1, 1, 1, 0.16}, {1, 1, 1, 0});
}

void disc(draw::Painter& p, double x, double y, double r, Rgba c) { p.fill(Path().circle(x, y, r), c); }
void ellipse(draw::Painter& p, double x, double y, double rx, double ry, Rgba c) {
    p.fill(Path().ellipse(x, y, rx, ry), c);
}
void box(draw::Painter& p, double x, double y, double w, double h, Rgba c) { p.fill(Path().rect(x, y, w, h), c); }
void vertical(draw::Painter& p, double x, double y, double w, double h, Rgba top, Rgba bottom) {
    p.fillGradient(Path().rect(x, y, w, h), x, y, x, y + h, top, bottom);
}

// Mood 2 gives the dark sky, 1 the warm one, any other value the light blue one. The episode's hue
// moves just the top colour, within a narrow band: hue 130 gives 240 for mood 2, 20 for mood 1 and
// 205 otherwise.
void moodSky(draw::Painter& p, double x, double y, double w, double h, const Episode& e) {
    const int hue = e.hue;
    if (e.mood == 2) vertical(p, x, y, w, h, hsl(230 + hue % 30, 45, 16), hsl(250, 40, 28));
    else if (e.mood == 1) vertical(p, x, y, w, h, hsl(15 + hue % 25, 80, 62), hsl(320, 45, 55));
    else vertical(p, x, y, w, h, hsl(195 + hue % 20, 75, 72), hsl(200, 70, 86));
}

// The screen's pet-like character, feet at (x, y).
void blob(draw::Painter& p, double x, double y, double A, Rgba colour, double look, double squash, bool dizzy,
          double t) {
    // Squash widens the body and flattens it: A = 10 with squash 0.5 gives rx 11.75 and ry 8.5.
    // The centre is then placed ry above y, so the feet stay on the ground however flat the body
    // is.
    const double rx = A * (1 + 0.35 * squash), ry = A * (1 - 0.3 * squash);
    ellipse(p, x, y - ry, rx, ry, colour);
    const Rgba shade{0, 0, 0, 0.25};
    ellipse(p, x - 0.45 * rx, y - 1, 0.3 * A, 0.14 * A, shade);
    ellipse(p, x + 0.45 * rx, y - 1, 0.3 * A, 0.14 * A, shade);
    for (int side : {-1, 1}) {
        // Look runs from -1 (left) to 1 (right). It moves the whole eye by 0.12 A and the pupil by
        // a further 0.1 A, so at A = 10 and look 1 the white shifts 1.2 and the pupil 2.2.
        const double ex = x + side * 0.36 * A + 0.12 * look * A, ey = y - 1.25 * ry;
        disc(p, ex, ey, std::max(0.27 * A, 0.5), Pen::white);
        if (!dizzy) {
            disc(p, ex + 0.1 * look * A, ey, std::max(0.13 * A, 0.5), Pen::ink);
        } else {
            // A dizzy eye is an open ring of 4.5 radians turning at 8 radians a second; side makes
            // the two eyes turn opposite ways.
            const double from = side * 8 * t;
            p.stroke(Path().arc(ex, ey, std::max(0.13 * A, 0.0), from, from + 4.5), Pen::ink, std::max(0.06 * A, 1.0));
        }
    }
    if (dizzy)
        for (int k = 0; k < 3; ++k) {
            // Three dots a third of a turn apart circle on a flat ellipse. Its centre is 2.2 ry
            // above the feet, just over the top of the body at 2 ry.
            const double a = 5 * t + k * 2 * pi / 3;
            disc(p, x + 1.1 * A * std::cos(a), y - 2.2 * ry + 0.3 * A * std::sin(a), std::max(0.14 * A, 0.5),
                 rgb(255, 216, 74));
        }
}

// Each ball takes six draws whatever its state. The pace divides the bounce period, so it must not
// be zero.
void balls(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    vertical(p, 0, 0, w, h, hsl(e.hue, 35, 25), hsl(e.hue + 20, 35, 35));
    box(p, 0, 0.82 * h, w, 0.18 * h, hsl(e.hue + 20, 30, 45));
    for (int i = 0; i < e.count; ++i) {
        const double R = 5 + 7 * r();
        const double P = (0.6 + 0.6 * r()) / e.pace;
        const double a = std::fmod(r() * P + t, P) / P;
        // A parabola over the bounce's phase a: 0 at both ends, three quarters of the peak at a =
        // 0.25 and the full peak at 0.5.
        const double lift = (0.3 + 0.35 * r()) * h * 4 * a * (1 - a);
        // The ball is squashed during the first and last 8% of the bounce, when it is near the
        // floor.
        const double q = a < 0.08 || a > 0.92 ? 0.5 : 0;
        const double start = r() * w, travel = (10 + 20 * r()) * t * e.pace;
        double x = std::fmod(e.flip ? start - travel : start + travel, w);
        // fmod keeps the sign of its first operand, so a flipped ball can have a negative x.
        // Adding w and wrapping again mends that: at w = 224, -30 becomes 194.
        x = std::fmod(x + w, w);
        // The centre drops by as much as the height shrinks (0.2 R when squashed), so the
        // underside does not lift off the floor.
        ellipse(p, x, 0.82 * h - R - lift + 0.4 * q * R, R * (1 + 0.4 * q), R * (1 - 0.4 * q),
                hsl(60 * i + e.hue + 140, 80, 60));
    }
}

void fish(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    vertical(p, 0, 0, w, h, hsl(190 + e.hue % 20, 70, 45), hsl(210, 70, 22));
    box(p, 0, 0.9 * h, w, 0.1 * h, hsl(40, 45, 62));
    for (int k = 0; k < 5; ++k) {
        const double x = (0.1 + 0.2 * k) * w;
        p.stroke(Path().moveTo(x, h).quadTo(x + 6 * std::sin(2 * t + k), 0.75 * h, x + 3 * std::sin(1.5 * t + k), 0.6 * h),
                 {0.175, 0.525, 0.175, 1}, 3);
    }
    for (int i = 0; i < e.count; ++i) {
        const double d = r() < 0.5 ? 1 : -1;
        const double v = (12 + 18 * r()) * e.pace;
        const double s = 6 + 6 * r();
        const double x0 = r() * w, y0 = (0.2 + 0.55 * r()) * h;
        // Wraps over w + 40 and shifts by 20, so a fish turns up again from outside the picture.
        // With draws between 0 and 1 its size is at most 12 and its tail reaches 19.2 behind it,
        // within those 20. The inner sum turns a negative remainder positive: at w = 224, -10
        // becomes 254 and the fish sits at 234.
        const double x = std::fmod(std::fmod(x0 + d * t * v, w + 40) + w + 40, w + 40) - 20;
        const double y = y0 + 4 * std::sin(2 * t + i);
        const Rgba c = hsl(55 * i + e.hue, 85, 60);
        ellipse(p, x, y, s, 0.6 * s, c);
        // Multiplying by d keeps the tail behind the fish in either direction. Just the upper
        // corner beats with time.
        p.fill(Path()
                   .moveTo(x - 0.8 * d * s, y)
                   .lineTo(x - 1.6 * d * s, y - 0.6 * s * (1 + 0.3 * std::sin(10 * t)))
                   .lineTo(x - 1.6 * d * s, y + 0.6 * s)
                   .close(),
               c);
        disc(p, x + 0.45 * d * s, y - 0.15 * s, std::max(0.22 * s, 0.5), Pen::white);
        disc(p, x + 0.5 * d * s, y - 0.15 * s, std::max(0.1 * s, 0.5), rgb(17, 17, 17));
    }
    for (int k = 0; k < 8; ++k) {
        // These draws come after those of the fish, so the bubbles' places also depend on e.count.
        const double x = r() * w, speed = 14 + 10 * r(), phase = r(), radius = 1.5 + 2 * r();
        // The bubble rises and restarts at the bottom: with h = 148, phase 0.5 and speed 14 it is
        // at y = 74 at first, and after 6 s, having wrapped once, at 138.
        const double y = h - std::fmod(phase * h + speed * t, h);
        p.stroke(Path().circle(x + 2 * std::sin(3 * t + k), y, radius), {1, 1, 1, 0.7}, 1);
    }
}

void space(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    vertical(p, 0, 0, w, h, hsl(245, 45, 8), hsl(240 + e.hue, 40, 18));
    for (int i = 0; i < 40; ++i) {
        const double x = r() * w, y = r() * h, rate = r(), size = r();
        // The draw sets how fast a star twinkles and i offsets its phase; the opacity stays
        // between 0.4 and 1.
        disc(p, x, y, 0.6 + size, {1, 1, 1, 0.4 + 0.6 * std::fabs(std::sin((1 + 3 * rate) * t + i))});
    }
    const double px = (0.2 + 0.6 * r()) * w, py = (0.3 + 0.3 * r()) * h;
    disc(p, px, py, std::max(0.16 * h, 0.5), hsl(e.hue, 60, 58));
    p.stroke(Path().ellipse(px, py, 1.7 * 0.16 * h, 0.4 * 0.16 * h, -0.3), hsl(e.hue + 40, 70, 75), 2);
    // The rocket runs from 30 before one edge to 30 past the other, so the jump back to the start
    // happens outside the picture.
    const double travel = std::fmod(25 * t * e.pace, w + 60);
    const double x = e.flip ? w + 30 - travel : travel - 30, y = 0.7 * h + 8 * std::sin(1.7 * t);
    p.save();
    p.translate(x, y);
    // The rocket is drawn nose up, at y = -12, so a quarter turn points it along its path, the
    // other way when flipped. The small sine makes it sway.
    p.rotate((e.flip ? -pi / 2 : pi / 2) + 0.15 * std::sin(3 * t));
    // Painted before the hull so that the hull covers its base; the tip flickers between 11 and 19
    // behind the centre.
    p.fill(Path().moveTo(-4, 9).lineTo(0, 15 + 4 * std::sin(30 * t)).lineTo(4, 9).close(), rgb(255, 154, 61));
    p.fill(Path().moveTo(0, -12).quadTo(7, -2, 5, 9).lineTo(-5, 9).quadTo(-7, -2, 0, -12).close(), rgb(233, 237, 242));
    disc(p, 0, -2, 2.5, hsl(e.hue + 180, 70, 55));
    p.restore();
}

void race(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    const bool night = e.mood == 2;
    moodSky(p, 0, 0, w, 0.45 * h, e);
    box(p, 0, 0.45 * h, w, 0.55 * h, hsl(100, 40, night ? 20 : 45));
    box(p, 0, 0.58 * h, w, 0.34 * h, rgb(74, 74, 82));
    // The dashes repeat every 36, so a shift kept within 36 looks like endless motion. The row
    // starts at -36 to leave no gap at the left edge.
    const double slide = std::fmod(90 * t * e.pace, 36);
    for (double x0 = -36; x0 < w + 18; x0 += 36) box(p, x0 - slide, 0.745 * h, 18, 2, rgb(244, 241, 220));
    const double o = 50 * t * e.pace;
    for (double k : {0.0, 60.0, 120.0, 180.0}) {
        // Trees drift left at 50 a second, slower than the road's 90, which gives depth. At w =
        // 224 and o + k = 250 the inner value is -26, wrapped to 238, and the tree stands at 218,
        // having just come in at the right.
        const double X = std::fmod(std::fmod(w - std::fmod(o + k, w + 40), w + 40) + w + 40, w + 40);
        disc(p, X - 20, 0.42 * h, 7, {0.18, 0.42, 0.18, 1});
        box(p, X - 21, 0.42 * h, 2, 8, rgb(107, 74, 47));
    }
    for (int i = 0; i < std::min(e.count, 4); ++i) {
        const double speed = r(), start = r();
        double x = std::fmod(start * w + (20 + 40 * speed) * e.pace * t, w + 60) - 30;
        // Mirroring the position is enough, as the car's shape is symmetric about x.
        if (e.flip) x = w - x;
        const double y = i % 2 == 0 ? 0.66 * h : 0.84 * h;
        const Rgba c = hsl(70 * i + e.hue, 75, 55);
        box(p, x - 12, y - 7, 24, 8, c);
        box(p, x - 6, y - 12, 12, 6, c);
        disc(p, x - 7, y + 1, 3, Pen::ink);
        disc(p, x + 7, y + 1, 3, Pen::ink);
    }
}

void cook(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    vertical(p, 0, 0, w, h, hsl(e.hue, 40, 85), hsl(e.hue, 30, 70));
    box(p, 0, 0.78 * h, w, 0.22 * h, hsl(e.hue + 30, 25, 55));
    box(p, 0.5 * w - 32, 0.8 * h - 30, 64, 30, rgb(58, 58, 66));
    box(p, 0.5 * w - 38, 0.8 * h - 32, 76, 5, rgb(58, 58, 66));
    box(p, 0.5 * w - 30, 0.8 * h - 30, 60, 5, hsl(e.hue + 150, 60, 50));
    for (int k = 0; k < 6; ++k) {
        const double f = fract(1.5 * t + k / 6.0);
        disc(p, 0.5 * w - 25 + 10 * k, 0.8 * h - 31 - 4 * f, std::max(2.5 * (1 - f), 0.5), hsl(e.hue + 150, 60, 65));
    }
    const double G = 2.2 / e.pace;
    for (int i = 0; i < e.count; ++i) {
        // Spreads the ingredients evenly over one cycle of G seconds: with four of them, number 1
        // starts at u = 0.25. G * i is already a double, so the division keeps its fraction, and
        // the loop does not run for a count of zero.
        const double g = std::fmod(G * i / e.count + t, G), u = g / G;
        const double x = 0.5 * w - 20 + 40 * r();
        // Both draws are taken before the branches, though the colour is needed just for the fall;
        // taken inside, they would change with u and move the other ingredients.
        const Rgba c = hsl(wrapHue(40 * r() + 50 * i + e.hue), 75, 55);
        if (u < 0.6) {
            const double q = u / 0.6;
            p.save();
            // Squaring q makes the fall speed up, from y = -10 to 0.8 h - 40, a little above the
            // pot's rim at 0.8 h - 32.
            p.translate(x, q * q * (0.8 * h - 30) - 10);
            p.rotate(i + 4 * t);
            box(p, -4, -4, 8, 8, c);
            p.restore();
        } else if (u < 0.8) {
            // The splash: two drops part by up to 14 each way while rising 14 and falling back.
            // From u = 0.8 on the ingredient is not drawn until its next cycle.
            const double q = (u - 0.6) / 0.2, y = 0.8 * h - 32 + 14 * std::sin(-pi * q);
            disc(p, x - 14 * q, y, 2, hsl(e.hue + 150, 60, 70));
            disc(p, x + 14 * q, y, 2, hsl(e.hue + 150, 60, 70));
        }
    }
    for (int k = 0; k < 3; ++k) {
        const double lift = 30 * fract(0.5 * t + k / 3.0), x = 0.5 * w - 15 + 15 * k;
        p.stroke(Path()
                     .moveTo(x, 0.8 * h - 36 - lift)
                     .quadTo(0.5 * w - 10 + 15 * k + 5 * std::sin(3 * t + k), 0.8 * h - 46 - lift, x, 0.8 * h - 56 - lift),
                 {1, 1, 1, 0.7}, 2);
    }
}

// The stripes' hue jumps by 40 degrees at the moment the beat b restarts, as both come from 2 * t
// * pace. Each stripe is one pixel wider than its share, so no seam shows between neighbours.
void dance(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    for (int j = 0; j < 6; ++j)
        box(p, j * w / 6, 0, w / 6 + 1, h,
            hsl(wrapHue(60 * j + e.hue + 40 * std::floor(2 * t * e.pace)), 70, j % 2 == 0 ? 38 : 30));
    disc(p, 0.5 * w, 12, 9, rgb(217, 221, 227));
    for (int k = 0; k < 6; ++k)
        disc(p, 0.5 * w + 6 * std::cos(2 * t + k), 12 + 5 * std::sin(1.3 * (2 * t + k)), 1.2, Pen::white);
    box(p, 0, 0.85 * h, w, 0.15 * h, {0, 0, 0, 0.25});
    const double b = fract(2 * t * e.pace);
    for (int u = 0; u < e.count; ++u) {
        const double x = (u + 0.5) * w / e.count;
        // The absolute sine has the same value at b = 0 and b = 1, so the bounce runs on without a
        // jump when the beat restarts. Neighbours are a quarter of a beat apart.
        const double bounce = 12 * std::fabs(std::sin((0.25 * u + b) * pi));
        const double A = 8 + 4 * r();
        blob(p, x, 0.88 * h - bounce, A, hsl(70 * u + e.hue + 30, 70, 62), std::sin(u + 3 * t), bounce < 2 ? 0.5 : 0,
             false, t);
    }
}

void chase(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    const bool night = e.mood == 2;
    moodSky(p, 0, 0, w, h, e);
    box(p, 0, 0.85 * h, w, 0.15 * h, hsl(100, 40, night ? 22 : 45));
    box(p, w - 10, 0.85 * h - 40, 10, 40, hsl(25, 40, 45));
    // s is the share of the cycle gone by and E the progress of the run, complete at s = 0.6. At
    // pace 1 the cycle lasts 5 s: after 1.5 s, s is 0.3 and E 0.5; after 3 s the run is over.
    const double P = 5 / e.pace, s = std::fmod(t, P) / P, E = std::min(1.0, s / 0.6);
    if (s < 0.65) {
        const double x = std::min(w - 20, (w - 30) * E + 10);
        // The last fifth of the run is a leap of up to 30 before the wall, back on the ground at E
        // = 1; until then there are small hops.
        const double hop = E >= 0.8 ? 30 * std::sin((E - 0.8) / 0.2 * pi) : 3 * std::fabs(std::sin(14 * t));
        blob(p, x, 0.85 * h - hop, 9, hsl(e.hue + 40, 75, 62), 1, 0, false, t);
    }
    // Runs slightly faster than the one ahead: the gap is 30 - 20 E, closing from 30 to 10.
    const double x = std::min(w - 22, (w - 10) * E - 20);
    const bool running = s < 0.6;
    const double bounce = running ? 3 * std::fabs(std::sin(14 * t + 1)) : 0;
    const double A = 11 + 2 * r();
    // At s = 0.6 the pursuer stops, is squashed until 0.66 and stays dizzy to the end of the
    // cycle.
    blob(p, x, 0.85 * h - bounce, A, hsl(e.hue + 200, 60, 55), running ? 1 : 0, s >= 0.6 && s < 0.66 ? 0.8 : 0,
         s >= 0.6, t);
}

void rain(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    if (e.mood == 2) vertical(p, 0, 0, w, h, hsl(215, 20, 18), hsl(215, 18, 28));
    else vertical(p, 0, 0, w, h, hsl(215, 20, 48), hsl(215, 18, 62));
    box(p, 0, 0.86 * h, w, 0.14 * h, hsl(215, 15, 30));
    ellipse(p, 0.6 * w, 0.86 * h + 3, 22, 4, hsl(205, 40, 45));
    Path drops;
    for (int i = 0; i < 6 * e.count + 30; ++i) {
        const double x = r() * w, y0 = r() * h, speed = r();
        const double y = std::fmod((90 + 40 * speed) * t + y0, h);
        // moveTo begins a new piece for each drop, so one path holds all of them unjoined and is
        // stroked once after the loop.
        drops.moveTo(x, y).lineTo(x - 2, y + 6);
    }
    p.stroke(drops, rgb(220, 235, 255, 0.75), 1);
    const double travel = std::fmod(14 * t * e.pace, w + 40);
    const double x = e.flip ? w + 20 - travel : travel - 20;
    // The walking bob, 0 to 2. The body, the umbrella and its stick all subtract it, so they move
    // as one; a term left out would pull them apart.
    const double H = 2 * std::fabs(std::sin(8 * t));
    blob(p, x, 0.86 * h - H, 10, hsl(e.hue, 65, 60), e.flip ? -1 : 1, 0, false, t);
    const double cy = 0.86 * h - 30 - H;
    p.fill(Path().arc(x, cy, 16, pi, 2 * pi).close(), hsl(e.hue + 180, 70, 55));
    p.stroke(Path().moveTo(x, cy).lineTo(x, 0.86 * h - 18 - H), rgb(43, 43, 49), 1.5);
    // Splashes appear while the walker is over the puddle, whose half width is 22. They spread and
    // rise with the same bob H.
    if (std::fabs(x - 0.6 * w) < 18) {
        const double y = 0.86 * h - 4 - 3 * H;
        disc(p, x - (6 + 2 * H), y, 1.8, rgb(200, 225, 255, 0.9));
        disc(p, x + (6 + 2 * H), y, 1.8, rgb(200, 225, 255, 0.9));
    }
}

void juggle(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    vertical(p, 0, 0, w, h, hsl(300 + e.hue, 45, 30), hsl(320 + e.hue, 45, 45));
    p.fill(Path().moveTo(0.5 * w - 10, 0).lineTo(0.5 * w + 10, 0).lineTo(0.5 * w + 45, h).lineTo(0.5 * w - 45, h).close(),
           rgb(255, 240, 200, 0.18));
    const double P = 6 / e.pace, s = std::fmod(t, P) / P;
    // The last 18% of the cycle is the dizzy spell.
    const bool dizzy = s > 0.82;
    blob(p, 0.5 * w, 0.9 * h, 13, hsl(e.hue + 60, 70, 60), 0.6 * std::sin(4 * t), dizzy ? 0.4 : 0, dizzy, t);
    const int n = std::min(e.count, 4);
    const double T = 0.9 * t * e.pace;
    for (int i = 0; i < n; ++i) {
        // k counts the ball's finished throws and f is its progress through the current one; i / n
        // spaces the balls evenly.
        const double X = double(i) / n + T, k = std::floor(X), f = X - k;
        // Even throws go from -18 to 18 and odd ones back, so a throw begins where the last one
        // ended. X = 2.25 gives k = 2, f = 0.25 and an offset of -9.
        const double offset = std::fmod(k, 2) != 0 ? 18 - 36 * f : -(18 - 36 * f);
        double x = 0.5 * w + offset, y = 0.9 * h - 30 + 0.45 * h * std::sin(-pi * f);
        if (dizzy && i == 0) {
            x = 0.5 * w;
            y = 0.9 * h - 32;
        }
        disc(p, x, y, 4, hsl(wrapHue(20 * r() + 90 * i + e.hue), 80, 60));
    }
}

void hills(draw::Painter& p, double w, double h, const Episode& e, double t, Draws& r) {
    const bool night = e.mood == 2;
    moodSky(p, 0, 0, w, h, e);
    const double sx = (0.65 + 0.2 * r()) * w, sy = 0.25 * h + 4 * std::sin(1.5 * t);
    disc(p, sx, sy, std::max(0.12 * h, 0.5), night ? rgb(244, 241, 220) : rgb(255, 210, 74));
    for (int i = 0; i < e.count; ++i) {
        const double v = (6 + 10 * r()) * e.pace, x0 = r() * w, y = (0.12 + 0.25 * r()) * h, S = 5 + 5 * r();
        double x = std::fmod(x0 + v * t, w + 60) - 40;
        if (e.flip) x = w - x;
        p.fill(Path().circle(x, y, S).circle(x + 1.1 * S, y - 0.4 * S, 1.2 * S).circle(x + 2.2 * S, y, 0.9 * S),
               {1, 1, 1, 0.92});
    }
    const double bx = std::fmod(22 * t * e.pace, w + 40) - 20, by = 0.35 * h + 6 * std::sin(2 * t);
    const double wing = -4 * std::sin(12 * t);
    p.stroke(Path().moveTo(bx - 6, by + wing).lineTo(bx, by).lineTo(bx + 6, by + wing), rgb(43, 43, 49), 1.6);
    // Holds the hills' hue between 90 and 149 whatever the episode's hue.
    const double H = e.hue % 60 + 90;
    // Both hills are centred below the bottom edge, so just their tops show, from 0.67 h down. The
    // second is darker and overlaps the first.
    ellipse(p, 0.3 * w, 1.05 * h, 0.6 * w, 0.38 * h, hsl(H, 45, night ? 20 : 42));
    ellipse(p, 0.85 * w, 1.05 * h, 0.5 * w, 0.38 * h, hsl(H, 45, night ? 12 : 34));
}

} // namespace

draw::Rgba NativeScreen::Pen::hsl(double hue, double saturation, double lightness, double alpha) {
    // Painters add freely to the episode's hue, so it may lie outside 0 to 360. A hue that is not
    // finite counts as 0.
    const double h = std::isfinite(hue) ? wrapHue(hue) : 0;
    const double s = std::clamp(saturation / 100, 0.0, 1.0), l = std::clamp(lightness / 100, 0.0, 1.0);
    const double a = s * std::min(l, 1 - l);
    const auto f = [&](double n) {
        // The three channels are one curve read at offsets 0, 8 and 4. For hue 120, saturation 100
        // and lightness 50, a is 0.5 and k is 4, 0 and 8, giving 0, 1 and 0: pure green.
        const double k = std::fmod(n + h / 30, 12);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {f(0), f(8), f(4), alpha};
}

// The episode is set in the body because show is declared before random and so is built first; an
// initialiser for it would read random too early.
NativeScreen::NativeScreen(Brain::Random randomIn) : random(std::move(randomIn)) {
    show = Episode(Episode::nextSeed(random, std::nullopt));
}

void NativeScreen::paint(draw::Painter& pen, double w, double h, const Episode& e, double t) {
    // A new source for each call, seeded from the episode alone: stars, fish and clouds keep their
    // draws from frame to frame and t does the moving.
    Draws r{Brain::Seeded(e.seed ^ 0x9E3779B9u)};
    pen.save();
    const std::string_view s = e.show;
    if (s == "balls") balls(pen, w, h, e, t, r);
    else if (s == "fish") fish(pen, w, h, e, t, r);
    else if (s == "space") space(pen, w, h, e, t, r);
    else if (s == "race") race(pen, w, h, e, t, r);
    else if (s == "cook") cook(pen, w, h, e, t, r);
    else if (s == "dance") dance(pen, w, h, e, t, r);
    else if (s == "chase") chase(pen, w, h, e, t, r);
    else if (s == "rain") rain(pen, w, h, e, t, r);
    else if (s == "juggle") juggle(pen, w, h, e, t, r);
    else hills(pen, w, h, e, t, r);
    // Undoes whatever the show changed on the pen before the glare goes over the whole picture. A
    // show name that matches none of the tests is painted as hills.
    pen.restore();
    glare(pen, w, h);
}

void NativeScreen::paint(draw::Painter& pen, double w, double h, const draw::Image* sheet,
                         const Brain::TVClips::Cell& cell) {
    // The null test must come first. The far edges are compared by subtraction, once x and y are
    // known not to be negative, so no sum of large cell numbers is needed. On a sheet 448 wide, a
    // cell 224 wide fits at x = 224 but not at 225.
    const bool inside = sheet && sheet->valid() && cell.x >= 0 && cell.y >= 0 && cell.w > 0 && cell.h > 0 &&
                        cell.w <= sheet->width - cell.x && cell.h <= sheet->height - cell.y;
    if (inside) pen.image(*sheet, cell.x, cell.y, cell.w, cell.h, 0, 0, w, h);
    else pen.fill(Path().rect(0, 0, w, h), draw::Rgba::hex(0x0C0F14));
    glare(pen, w, h);
}

std::optional<draw::Image> NativeScreen::picture(const draw::Image* sheet, const Brain::TVClips::Cell& cell,
                                                 draw::Canvas& canvas) {
    return canvas.paint(width, height, 1, [&](draw::Painter& p) {
        // A sheet with see-through pixels must not let the desktop through the screen.
        p.fill(Path().rect(0, 0, width, height), {0, 0, 0, 1});
        paint(p, width, height, sheet, cell);
    });
}

std::optional<draw::Image> NativeScreen::picture(const Episode& e, double t, draw::Canvas& canvas) {
    return canvas.paint(width, height, 1, [&](draw::Painter& p) {
        // Where two smoothed edges meet, neither covers the pixel whole: an opaque ground keeps the
        // picture opaque there.
        p.fill(Path().rect(0, 0, width, height), {0, 0, 0, 1});
        paint(p, width, height, e, t);
    });
}

// Expects now in seconds and not negative, since a negative shownFrom or drawnAt means "not yet".
// A false return leaves the last image in place.
bool NativeScreen::update(bool onNow, double channelNow, double now, draw::Canvas& canvas) {
    // A channel that is no number says nothing new: the show on screen stays.
    if (std::isfinite(channelNow) && channelNow != channel) {
        channel = channelNow;
        // Happens even while the screen is off; the new episode then waits for the switch-on.
        // Resetting both times makes it start at t = 0 and be painted without waiting.
        show = Episode(Episode::nextSeed(random, show.show));
        shownFrom = drawnAt = -1;
    }
    if (onNow == on) {
        if (!on) return false;
        // After a paint at 10.00 a call at 10.10 does nothing and one at 10.15 paints.
        if (drawnAt >= 0 && now - drawnAt < every) return false;
    } else {
        on = onNow;
        // Switching on paints at once. shownFrom is kept, so the same episode resumes as if it had
        // run on meanwhile.
        drawnAt = -1;
        if (!on) return false;
    }
    // Set before painting, so a picture that could not be made is also retried no sooner than
    // after the usual interval.
    drawnAt = now;
    if (shownFrom < 0) shownFrom = now;
    std::optional<draw::Image> made = picture(show, now - shownFrom, canvas);
    if (!made) return false;
    // A new object replaces the pointer instead of the pixels being overwritten, so whoever still
    // holds the previous picture keeps it unchanged.
    image = std::make_shared<const draw::Image>(std::move(*made));
    ++painted;
    return true;
}

} // namespace pelorix::Brain
