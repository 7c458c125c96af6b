/*
 * Builds the show's effects as plain emitter descriptions and hands them to the drawing, which may
 * be absent. World points are flipped into overlay space on the way in. Effects with a second
 * stage, such as the burst after a glow or a rocket, schedule it through later_ with a weak
 * pointer to alive_, so a step that comes due after destruction does nothing. Fading, the
 * longest-life timer and direct calls all end in close, which runs its work once and then reports
 * through onClose.
 */
#include "pet/StageUpOverlay.h"

#include "petlife/Vitals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix {

namespace {

constexpr double pi = std::numbers::pi;

// Averages each channel with 255, rounding up: 0xF26B2E becomes 0xF9B597. The largest sum, 511,
// halves to 255, so no channel spills into the next.
std::uint32_t halfwayToWhite(std::uint32_t color) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t c = (color >> shift) & 0xFF;
        out |= ((c + 255 + 1) / 2) << shift;
    }
    return out;
}

} // namespace

StageUpOverlay::StageUpOverlay(Later later, std::unique_ptr<OverlayDrawing> drawing,
                               std::vector<std::uint32_t> palette, bool reduced, double longest, std::uint32_t seed)
    : later_(std::move(later)), drawing_(std::move(drawing)), palette_(std::move(palette)), reduced_(reduced),
      random_(seed) {
    std::weak_ptr<bool> alive = alive_;
    // The backstop: the overlay closes after this time even if no fade is ever asked for.
    later_(longest, [this, alive] {
        if (alive.lock()) close();
    });
}

// Closes the window without running onClose, unlike close. After a close the drawing is already
// gone, so it is not closed twice.
StageUpOverlay::~StageUpOverlay() {
    *alive_ = false;
    if (drawing_) drawing_->close();
}

// Matches by prefix, so every name starting with "dragon" shares one palette. Order matters: the
// glow takes the first four colours and its burst the first three.
std::vector<std::uint32_t> StageUpOverlay::palette(std::string_view character) {
    if (character.substr(0, 6) == "dragon") return {0x2BA39A, 0x5FD1C4, 0xF26B2E, 0xF6C453, 0xFFF1D6};
    if (character.substr(0, 3) == "fox") return {0xE8782E, 0xF7E8CC, 0x4C7A3C, 0xF6C453, 0xF3A05A};
    return {0xF6C453, 0xFFF1D6, 0xF08A5D, 0x7FC8A9};
}

double StageUpOverlay::width() const {
    return drawing_ ? drawing_->width() : 800;
}
double StageUpOverlay::height() const {
    return drawing_ ? drawing_->height() : 600;
}

OverlayPoint StageUpOverlay::toOverlay(WorldPoint p) const {
    // The fallback origin fits the fallback height of 600: without a drawing, world point (100,
    // 450) becomes (100, 150).
    const WorldPoint origin = drawing_ ? drawing_->origin() : WorldPoint{0, 600};
    return {p.x - origin.x, origin.y - p.y};
}

Emitter StageUpOverlay::glowEmitter(const WorldRect& frame, double seconds) const {
    // The frame's bottom edge in world points is its maxY; 0.2 of its height above that.
    Emitter e;
    e.at = toOverlay({frame.x + frame.w / 2, frame.y + frame.h - 0.2 * frame.h});
    e.shape = Emitter::Shape::line;
    e.width = std::max(60.0, 0.6 * frame.w);
    e.additive = true;
    for (std::size_t i = 0; i < std::min<std::size_t>(4, palette_.size()); ++i) {
        EmitterCell c;
        c.image = ParticleImage::spark;
        c.color = palette_[i];
        c.birthRate = 14;
        c.lifetime = 1.4, c.lifetimeRange = 0.4;
        c.velocity = reduced_ ? 30 : 90, c.velocityRange = 30;
        c.longitude = pi / 2, c.emissionRange = pi / 5;
        c.accelY = 20;
        c.scale = 0.8, c.scaleRange = 0.3;
        c.alphaSpeed = -0.5;
        e.cells.push_back(c);
    }
    e.rateFrom = 0.2;
    // The factor scales each cell's 14 births per second: from 2.8 it climbs to 42, or to 14 with
    // reduced motion.
    e.rate = reduced_ ? 1 : 3;
    e.rise = seconds;
    e.births = seconds + 0.3;
    e.gone = seconds + 2.0;
    return e;
}

void StageUpOverlay::glow(const WorldRect& frame, double seconds) {
    if (closed_) return;
    if (drawing_) drawing_->add(glowEmitter(frame, seconds));
    // The burst point is fixed now, so the pet moving during the glow does not shift it.
    const OverlayPoint burst = toOverlay({frame.x + frame.w / 2, frame.y + frame.h - 0.45 * frame.h});
    std::weak_ptr<bool> alive = alive_;
    // Bursts just before the glow ends, at 1.85 s for a 2 s glow; a glow shorter than 0.15 s
    // bursts without a delay.
    later_(std::max(seconds - 0.15, 0.0), [this, alive, burst] {
        if (!alive.lock() || closed_) return;
        for (std::size_t i = 0; i < std::min<std::size_t>(3, palette_.size()); ++i)
            explode(burst, palette_[i]);
    });
}

Emitter StageUpOverlay::explosion(OverlayPoint at, std::uint32_t color) const {
    EmitterCell trail;
    trail.image = ParticleImage::spark;
    trail.color = halfwayToWhite(color);
    trail.birthRate = 24;
    trail.lifetime = 0.45;
    trail.velocity = 6;
    trail.emissionRange = 2 * pi;
    trail.accelY = -40;
    trail.scale = 0.35;
    trail.alphaSpeed = -2;
    EmitterCell main;
    main.image = ParticleImage::spark;
    main.color = color;
    main.birthRate = 700;
    main.lifetime = 1.5, main.lifetimeRange = 0.3;
    main.velocity = 230, main.velocityRange = 30;
    main.emissionRange = 2 * pi;
    main.accelY = -70;
    main.scale = 0.7, main.scaleSpeed = -0.25;
    main.alphaSpeed = -0.6;
    main.children.push_back(trail);
    Emitter e;
    e.at = at;
    e.additive = true;
    e.cells.push_back(main);
    // A very short birth window makes it a burst: 700 per second for 0.07 s is about 49 sparks,
    // each shedding its own trail.
    e.births = 0.07;
    e.gone = 2.2;
    return e;
}

void StageUpOverlay::explode(OverlayPoint at, std::uint32_t color) {
    if (closed_ || !drawing_) return;
    drawing_->add(explosion(at, color));
}

// Gives two cells per colour, a strip and a dot, with looks and spin only. Birth rate and lifetime
// are still zero here, so each caller must fill in the motion or nothing appears.
std::vector<EmitterCell> StageUpOverlay::confettiCells() const {
    std::vector<EmitterCell> cells;
    for (const std::uint32_t color : palette_)
        for (const ParticleImage image : {ParticleImage::strip, ParticleImage::dot}) {
            EmitterCell c;
            c.image = image;
            c.color = color;
            c.spin = 3, c.spinRange = 8;
            c.scale = 1.4, c.scaleRange = 0.5;
            cells.push_back(c);
        }
    return cells;
}

std::vector<Emitter> StageUpOverlay::confettiEmitters(OverlayPoint from) const {
    std::vector<Emitter> out;
    const double w = width(), h = height();
    Emitter rain;
    // Starts 12 points above the top edge, so the pieces fall into view instead of popping up on
    // screen.
    rain.at = {w * 0.5, h + 12};
    rain.shape = Emitter::Shape::line;
    rain.width = w;
    rain.cells = confettiCells();
    for (auto& c : rain.cells) {
        c.birthRate = reduced_ ? 3 : 22;
        c.lifetime = reduced_ ? 4 : 7, c.lifetimeRange = 1;
        c.velocity = reduced_ ? 40 : 90, c.velocityRange = 40;
        c.longitude = -pi / 2, c.emissionRange = pi / 8;
        c.accelY = reduced_ ? -20 : -70;
        c.alphaSpeed = reduced_ ? -0.25 : -0.08;
    }
    rain.births = reduced_ ? 0.8 : 1.6;
    rain.gone = reduced_ ? 5.0 : 9.0;
    out.push_back(rain);
    // Reduced motion keeps only the gentler rain, without the pop at the pet or the cannons.
    if (reduced_) return out;
    Emitter pop;
    pop.at = from;
    pop.cells = confettiCells();
    for (auto& c : pop.cells) {
        c.birthRate = 70;
        c.lifetime = 5.5, c.lifetimeRange = 1;
        c.velocity = 560, c.velocityRange = 220;
        c.longitude = pi / 2, c.emissionRange = pi / 2.6;
        c.accelY = -520;
        c.alphaSpeed = -0.12;
    }
    pop.births = 0.18;
    pop.gone = 7.0;
    out.push_back(pop);
    for (const auto& cannon : StageShow::cannons(w, h)) {
        Emitter e;
        e.at = {cannon.at.x, cannon.at.y};
        e.cells = confettiCells();
        for (auto& c : e.cells) {
            c.birthRate = 55;
            c.lifetime = 6, c.lifetimeRange = 1;
            // Launch speed follows the screen's height, so low screens are not overshot: 630 at
            // height 600, capped at 1100 from about 1048 upward.
            c.velocity = std::min(1100.0, 1.05 * h), c.velocityRange = 220;
            c.longitude = cannon.angle, c.emissionRange = pi / 9;
            c.accelY = -520;
            c.alphaSpeed = -0.1;
        }
        e.births = 0.3;
        e.gone = 8.0;
        out.push_back(e);
    }
    return out;
}

void StageUpOverlay::confetti(WorldPoint from) {
    if (closed_ || !drawing_) return;
    for (const auto& e : confettiEmitters(toOverlay(from)))
        drawing_->add(e);
}

void StageUpOverlay::firework(int index, int count) {
    if (closed_ || reduced_) return;
    // The distribution leaves out its upper bound; taking the next double after 1.0 lets 1.0
    // itself be drawn.
    std::uniform_real_distribution<double> unit(0.0, std::nextafter(1.0, 2.0));
    const double a = unit(random_), b = unit(random_);
    const auto rocket = StageShow::firework(index, count, width(), height(), {a, b});
    std::uint32_t color = 0xFFFFFF;
    // The check also protects size() - 1, which would wrap around for an empty palette. White is
    // the fallback.
    if (!palette_.empty())
        color = palette_[std::uniform_int_distribution<std::size_t>(0, palette_.size() - 1)(random_)];
    const OverlayPoint to{rocket.to.x, rocket.to.y};
    if (drawing_) drawing_->rocket({{rocket.from.x, rocket.from.y}, to, color, 0.6});
    std::weak_ptr<bool> alive = alive_;
    // This delay equals the rocket's flight time above, so the burst opens where and when the
    // rocket arrives; change both together.
    later_(0.6, [this, alive, to, color] {
        if (alive.lock()) explode(to, color);
    });
}

void StageUpOverlay::fade(double seconds) {
    if (closed_) return;
    if (drawing_) drawing_->fade(seconds);
    std::weak_ptr<bool> alive = alive_;
    // Closes when the fade's time is up, even with no drawing to fade.
    later_(seconds, [this, alive] {
        if (alive.lock()) close();
    });
}

void StageUpOverlay::close() {
    if (closed_) return;
    // Set before anything else runs, so a nested call to close returns at once.
    closed_ = true;
    if (drawing_) {
        drawing_->close();
        drawing_.reset();
    }
    if (onClose) {
        // The callback is moved out before it runs, so the member is already empty during the
        // call.
        auto done = std::move(onClose);
        onClose = nullptr;
        done();
    }
}

} // namespace pelorix
