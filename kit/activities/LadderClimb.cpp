/*
 * Turns one mount time into a timetable and reads the game off it. The constructor and step set
 * the times through schedule, frame computes the picture for a given moment from them without
 * changing anything, and step moves the game on by starting slips and new attempts and telling
 * moments. A fall, begun by step or by hit, lies over the timetable until the walk back ends, when
 * step schedules the next attempt from that point. Time passed to step should not run backwards.
 */
#include "activities/LadderClimb.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix::Brain::Ladder {

// An infinite walk speed is kept and makes the walk back take no time. rise_ must stay declared
// before speed_, which is computed from it during initialisation.
Climb::Climb(double t0, double rise, double toward, std::optional<double> away, bool clip, double walkSpeed)
    : t0_(finiteOr(t0, 0)), rise_(rise > 0 && std::isfinite(rise) ? rise : 0), speed_(climbSpeed(rise_)),
      toward_(finiteOr(toward, 1)), walk_(std::isnan(walkSpeed) ? 0 : walkSpeed), clip_(clip), last_(t0_) {
    away_ = away && std::isfinite(*away) ? *away : -toward_;
    schedule(t0_ + unroll);
}

// Each time builds on the one before, so moving the mount moves the whole attempt.
void Climb::schedule(double mountAt) {
    mountAt_ = mountAt;
    climbAt_ = mountAt_ + mount;
    topAt_ = climbAt_ + rise_ / speed_;
    slipAt_ = topAt_ + reach;
}

double Climb::height(double at) const {
    // Clamped at both ends: with a rise of 2 and a speed of 0.5, one second of climbing gives 0.5,
    // and four seconds or more give 2.
    return std::min(rise_, std::max(0.0, at - climbAt_) * speed_);
}

// Freezes the pose at the moment of release and works out every later time of the fall at once, so
// frame and step only compare times.
void Climb::letGo(double at, double way, bool knock) {
    Fall f;
    f.at = at;
    f.lift = height(at);
    f.aside = topAt_ <= at ? toward_ * lean : 0;
    f.away = way;
    f.kicked = knock;
    f.pop = knock ? pop : 0;
    f.drift = knock ? drift.kick : drift.slip;
    f.tip = knock ? (clip_ ? 0 : tip.kick) : tip.slip;
    f.seconds = fallSeconds(f.lift, f.pop);
    landAt_ = at + f.seconds;
    f.upAt = landAt_ + again.dizzy;
    f.backAt = f.upAt + again.rise;
    // The walk back covers the full sideways distance. The 0.05 floor keeps a walk speed of 0 from
    // dividing by zero: 0.6 pet heights then take 12 seconds.
    f.holdAt = f.backAt + std::abs(f.drift * way + f.aside) / std::max(0.05, walk_);
    fall_ = f;
}

void Climb::once(const std::string& moment, const char* sound) {
    if (!told_.insert(moment).second) return;
    moments_.push_back(moment);
    if (sound) sounds_.push_back(sound);
}

Frame Climb::frame(double at) const {
    const double x = usable(at);
    Frame out;
    if (fall_ && x >= fall_->at) {
        const Fall& f = *fall_;
        const double e = std::min(f.seconds, x - f.at);
        // A fall of no length counts as complete, which avoids dividing 0 by 0.
        const double j = f.seconds > 0 ? e / f.seconds : 1;
        const double o = f.aside + f.drift * f.away * j;
        const bool ownClip = f.kicked && clip_;
        out.ladder = 1;
        out.aside = o;
        if (x < landAt_) {
            out.phase = "fall";
            out.lift = std::max(0.0, f.lift + f.pop * e - gravity * e * e / 2);
            // The tip reaches its full value exactly at landing, where the fade over settle takes
            // over without a jump.
            out.tip = f.tip * -f.away * std::sin(std::numbers::pi / 2 * j);
            out.back = ownClip ? 1 : 1 - j;
            return out;
        }
        const double s = x - landAt_;
        out.tip = f.tip * -f.away * std::max(0.0, 1 - s / settle);
        out.back = ownClip ? 1 : 0;
        if (x < f.upAt) {
            out.phase = "dizzy";
            out.stars = true;
        } else if (x < f.backAt) {
            out.phase = "rise";
        } else {
            out.phase = "back";
            const double k = (x - f.backAt) / std::max(0.000001, f.holdAt - f.backAt);
            out.aside = (1 - std::min(1.0, k)) * o;
            out.tip = 0;
            out.back = o > 0 ? -0.5 : 0.5;
            out.walking = true;
        }
        return out;
    }
    if (x < mountAt_) {
        out.phase = "unroll";
        out.ladder = std::min(1.0, std::max(0.0, (x - t0_) / unroll));
        return out;
    }
    out.ladder = 1;
    if (x < climbAt_) {
        const double m = std::min(1.0, (x - mountAt_) / mount);
        out.phase = "mount";
        out.into = m;
        // Later attempts begin half turned, because the pet arrives from a walk and not facing
        // front.
        out.back = attempt_ == 1 ? m : 0.5 + 0.5 * m;
        return out;
    }
    if (x < topAt_) {
        out.phase = "climb";
        out.lift = height(x);
        out.back = 1;
        out.climbing = true;
        out.into = 1;
        return out;
    }
    if (winning() && x >= slipAt_) return winningFrame(x);
    const double d = std::min(1.0, 2 * (x - topAt_));
    out.lift = rise_;
    out.aside = toward_ * lean * d;
    out.back = 1;
    out.lean = d;
    out.into = 1;
    out.phase = "reach";
    if (!winning()) {
        const double w = slipAt_ - wobble;
        if (x >= w) {
            out.tip = 0.08 * std::sin(28 * (x - w));
            out.phase = "slip";
        }
    }
    return out;
}

// The climb down takes as long as the climb up, so t must match the time step uses for "down".
Frame Climb::winningFrame(double x) const {
    const double a = slipAt_;
    const double t = a + take + rise_ / speed_;
    Frame out;
    out.ladder = 1;
    if (x < a + take) {
        const double f = 1 - (x - a) / take;
        out.phase = "take";
        out.lift = rise_;
        out.aside = toward_ * lean * f;
        out.lean = f;
        out.back = 1;
        out.into = 1;
        // The clock is fully in hand halfway through the take.
        out.clock = std::min(1.0, 2 * (x - a) / take);
    } else if (x < t) {
        out.phase = "down";
        out.lift = std::max(0.0, rise_ - (x - a - take) * speed_);
        out.climbing = true;
        out.back = 1;
        out.into = 1;
        out.clock = 1;
    } else if (x < t + turn) {
        out.phase = "turn";
        out.back = 1 - (x - t) / turn;
        out.clock = 1;
    } else if (x < t + turn + dance) {
        out.phase = "dance";
        out.clock = 1;
        out.dance = true;
    } else if (x < t + turn + dance + roll) {
        out.phase = "roll";
        out.ladder = out.clock = 1 - (x - t - turn - dance) / roll;
    } else {
        out = Frame{};
        out.phase = "done";
        out.done = true;
    }
    return out;
}

Climb::Stepped Climb::step(double at) {
    const double x = usable(at);
    sounds_.clear();
    moments_ = std::move(pending_);
    pending_.clear();
    // When a late step jumps past the end of the fall, its remaining moments are told here, before
    // told_ is cleared for the next attempt.
    if (fall_ && x >= fall_->holdAt) {
        once("land", "hurt");
        once("dizzy");
        once("up");
        once("back");
        const double holdAt = fall_->holdAt;
        ++attempt_;
        fall_.reset();
        landAt_ = std::numeric_limits<double>::infinity();
        told_.clear();
        schedule(holdAt);
        moments_.push_back(attempt_ < tries ? "again" : "last");
    }
    if (x >= climbAt_) once("mount");
    if (!fall_) {
        if (x >= topAt_) once("top");
        if (x >= topAt_ + 0.35) once("strain1", "strain");
        if (x >= topAt_ + 1.1) once("strain2", "strain");
        if (winning() && x >= slipAt_) {
            const double down = slipAt_ + take + rise_ / speed_;
            once("got");
            if (x >= down) once("down");
            if (x >= down + turn) once("won");
        } else if (!winning() && x >= slipAt_) {
            // The fall starts at slipAt_, not at x, so a late step does not delay it.
            letGo(slipAt_, away_, false);
            once("slip", "surprise");
            once("missed");
        }
    }
    if (x >= landAt_) {
        once("land", "hurt");
        once("dizzy");
    }
    if (fall_) {
        if (x >= fall_->upAt) once("up");
        if (x >= fall_->backAt) once("back");
    }
    Stepped out{frame(x), sounds_, {}};
    if (out.frame.done) {
        once("done");
        out.sounds = sounds_;
    }
    last_ = x;
    for (const std::string& m : moments_)
        if (!m.starts_with("strain")) out.moments.push_back(m);
    return out;
}

// While the climb is not the winning one, a push from the right knocks the pet off and one from
// the left only strains it. The winning climb holds against both.
std::string Climb::hit(double x, double side) {
    if (fall_ || !(x >= climbAt_) || !std::isfinite(x) || side == 0 || std::isnan(side)) return {};
    if (!winning()) {
        if (side > 0) {
            // A push stamped earlier than the last step must not start the fall in time already
            // shown.
            letGo(std::max(x, last_), -1, true);
            told_.insert("slip");
            pending_.push_back("knocked");
            return "knocked";
        }
        if (!(x - lastGrunt_ >= grunt)) return {};
        lastGrunt_ = x;
        return "strain";
    }
    if (!(x < slipAt_) || !(x - lastGrunt_ >= grunt)) return {};
    lastGrunt_ = x;
    return "held";
}

bool Climb::climbing(double x) const {
    return !fall_ && x >= climbAt_ && (!winning() || x < slipAt_);
}

} // namespace pelorix::Brain::Ladder
