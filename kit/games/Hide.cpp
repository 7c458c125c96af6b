/*
 * Runs one game of hide and seek on times handed in by the caller. step moves the phase on by the
 * time spent in it, while arrived and found cut a phase short when the pet or the user is quicker.
 * All of them share one phase and its start time, and cues gather until the next step hands them
 * out. hideFarthest and hideSpot work out a place to run to and keep no state.
 */
#include "games/Hide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pelorix::Brain::Games {

Hide::Hide(double now, int most_) : began(now), since(now), peekAt(now), most(most_) {}

void Hide::arrived(double at) {
    if (phase != Phase::go) return;
    phase = Phase::rise;
    since = at;
}

// A second click falls in the found phase and returns false, so one round scores once.
bool Hide::found(double at) {
    if (phase != Phase::rise && phase != Phase::hidden && phase != Phase::peek) return false;
    ++score;
    phase = Phase::found;
    since = at;
    cues.push_back(Cue::found);
    return true;
}

double Hide::risen(double at) const {
    if (phase == Phase::rise) return std::clamp((at - since) / HIDE::rise, 0.0, 1.0);
    if (phase == Phase::hidden || phase == Phase::peek) return 1;
    return 0;
}

double Hide::shake(double at) const {
    if (phase != Phase::peek) return 0;
    const double d = std::fmod(std::max(at - peekAt, 0.0), HIDE::shakeEvery);
    // The pulse covers the first half second of each 2.5 s: the sine reaches 1 at 0.25 s and is
    // back at 0 by 0.5 s.
    if (!(2 * d < 1)) return 0;
    return std::sin(2 * d * std::numbers::pi);
}

void Hide::nextRound(double t) {
    ++rounds;
    since = t;
    constexpr double wholeRound = HIDE::close + HIDE::going + HIDE::rise + HIDE::peek;
    // A round may need 1.6 + 8 + 0.6 + 7 = 17.2 s to reach peeking, so none starts later than 22.8
    // s into the game.
    if (rounds >= most || (t - began) + wholeRound > GAME::longest) {
        phase = Phase::end;
        cues.push_back(endingCue(score));
    } else {
        phase = Phase::close;
        cues.push_back(Cue::again);
    }
}

Frame<Hide::Phase> Hide::step(double now) {
    if (now - began > GAME::longest) {
        if (phase == Phase::rise || phase == Phase::hidden || phase == Phase::peek) {
            phase = Phase::shown;
            since = now;
            cues.push_back(Cue::out);
        } else if (phase == Phase::close || phase == Phase::go) {
            phase = Phase::end;
            since = now;
            cues.push_back(endingCue(score));
        }
    }
    // Taken after the time limit may have reset since; s is then 0, and the phase changes at most
    // once a step.
    const double s = now - since;
    switch (phase) {
    case Phase::close:
        if (s > HIDE::close) {
            phase = Phase::go;
            since = now;
            cues.push_back(Cue::vanish);
        }
        break;
    case Phase::go:
        if (s > HIDE::going) {
            phase = Phase::rise;
            since = now;
            cues.push_back(Cue::stop);
        }
        break;
    case Phase::rise:
        if (s > HIDE::rise) {
            phase = Phase::hidden;
            since = now;
        }
        break;
    case Phase::hidden:
        // Peeking keeps the start of hiding, so the pet comes out 12 s after it hid.
        if (s > HIDE::peek) {
            phase = Phase::peek;
            peekAt = now;
            cues.push_back(Cue::peek);
        }
        break;
    case Phase::peek:
        if (s > HIDE::out) {
            phase = Phase::shown;
            since = now;
            cues.push_back(Cue::out);
        }
        break;
    case Phase::found:
        if (s > HIDE::found) nextRound(now);
        break;
    case Phase::shown:
        if (s > HIDE::shown) {
            phase = Phase::end;
            since = now;
            cues.push_back(endingCue(score));
        }
        break;
    case Phase::end:
        break;
    }
    return handOut(*this, Phase::end);
}

// Shifting every start time together leaves the elapsed times unchanged.
void Hide::delay(double by) {
    began += by;
    since += by;
    peekAt += by;
}

double hideFarthest(double speed) {
    if (speed > 0) return speed * HIDE::going * HIDE::within;
    return std::numeric_limits<double>::infinity();
}

double hideSpot(double x, Reach reach, double h, const Random& random, double most) {
    const double lo = std::max(reach.left, std::min(reach.right, x) - most);
    const double hi = std::min(std::max(x, reach.left) + most, reach.right);
    const double L = std::max(x - 2 * h - lo, 0.0);
    const double rightStart = x + 2 * h;
    const double R = hi - rightStart;
    const double total = R >= 0 ? R + L : L;
    if (!(total > 0) || !std::isfinite(total)) {
        const double far = hi - x <= x - lo ? lo : hi;
        return std::isfinite(far) ? far : x;
    }
    const double v = random() * total;
    // The gap around the pet is cut out of the draw: x 500, h 50, most 300 and reach 0 to 1000
    // leave 200 to 400 and 600 to 800, so v 100 lands at 300 and v 250 at 650.
    return v < L ? lo + v : rightStart + (v - L);
}

} // namespace pelorix::Brain::Games
