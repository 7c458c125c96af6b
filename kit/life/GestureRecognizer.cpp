/*
 * Recognises gestures from a stream of cursor samples and button changes. Each usable sample
 * enters the history first; while a button is held it then goes to holdingStep alone, otherwise
 * the kick, slap, pet, treat, shake and stare tests advance on it and at most one event comes
 * back. press starts a hold and release ends it as a poke, drop, throw or nothing. Events pass
 * through fire, which applies the cooldowns, and the tests read their limits from arrays that load
 * fills from the table.
 */
#include "life/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Gestures {

namespace {

// Marks a missing threshold and a test that is not running. Comparisons with it are false, so the
// way round a comparison is written decides what a missing threshold does.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Must keep the order of the Key enum, because load uses the position here as the index into
// limits_.
constexpr std::array<std::string_view, 25> keyNames{
    "cooldown",      "minStroke",  "minSeconds",     "minReversals", "maxSpeed",
    "radius",        "rearm",      "approachSeconds", "approachMin", "dwellSeconds",
    "windowSeconds", "minStepSeconds", "minSpeed",   "minStraightness", "faceClear",
    "endSeconds",    "stopSpeed",  "minSideways",    "graceSeconds", "maxStroke",
    "maxMove",       "seconds",    "minMove",        "minPull",      "maxSeconds"};

// Positions beyond any screen: a sample there, or at a time that is not a number, says nothing
// about a gesture and would only turn the measures into not-a-number or infinity.
constexpr double farthest = 1e9;

bool usable(const Sample& s) {
    return std::isfinite(s.t) && std::isfinite(s.x) && std::isfinite(s.y) && std::fabs(s.x) <= farthest &&
           std::fabs(s.y) <= farthest;
}

double sign(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

double distance(double ax, double ay, double bx, double by) {
    return std::hypot(bx - ax, by - ay);
}

bool contains(const std::vector<std::string>& zones, const std::string& zone) {
    return std::find(zones.begin(), zones.end(), zone) != zones.end();
}

std::vector<std::string> joined(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

} // namespace

Recognizer::Recognizer(Table scaled) {
    // Comes first, because the shakers below are built from the zone lists it fills.
    load(std::move(scaled));
    // Minus infinity lets the first event of each gesture through at whatever time it comes.
    readyAt_.fill(-infinity);
    tickle_ = Shaker(lists_[5]);
    scratch_ = Shaker(lists_[1]);
    tease_ = Shaker({"none"});
}

void Recognizer::load(Table scaled) {
    table_ = std::move(scaled);
    for (std::size_t g = 0; g < all.size(); ++g) {
        // Cleared before reading, so a key that a new table lacks does not keep its old value.
        limits_[g].fill(nan);
        auto entry = table_.thresholds.find(all[g]);
        if (entry == table_.thresholds.end()) continue;
        for (std::size_t k = 0; k < keyNames.size(); ++k) {
            auto value = entry->second.find(keyNames[k]);
            if (value != entry->second.end()) limits_[g][k] = value->second;
        }
    }
    auto shake = [&](G g) {
        auto entry = table_.thresholds.find(all[g]);
        return entry == table_.thresholds.end() ? Shaker::Limits::of({}) : Shaker::Limits::of(entry->second);
    };
    shakeLimits_ = {shake(gTickle), shake(gScratch), shake(gTease)};
    // The L bits and the fixed indexes into lists_ rely on the order of zoneLists.
    for (std::size_t i = 0; i < zoneLists.size(); ++i) {
        auto zones = table_.zones.find(zoneLists[i]);
        lists_[i] = zones == table_.zones.end() ? std::vector<std::string>{} : zones->second;
    }
}

void Recognizer::tune(Table scaled) {
    load(std::move(scaled));
}

unsigned Recognizer::lists(const std::string& zone) const {
    unsigned mask = 0;
    // Bit i stands for list i: a zone in lists 0 and 7 gives 1 + 128 = 129.
    for (std::size_t i = 0; i < lists_.size(); ++i)
        if (contains(lists_[i], zone)) mask |= 1u << i;
    return mask;
}

double Recognizer::readyAt(std::string_view gesture) const {
    for (std::size_t g = 0; g < all.size(); ++g)
        if (all[g] == gesture) return readyAt_[g];
    return -infinity;
}

std::optional<Holding> Recognizer::holding() const {
    if (!press_) return std::nullopt;
    return press_->mode;
}

std::optional<Event> Recognizer::fire(G g, double t, std::string zone, double side, std::optional<double> vx,
                                      std::optional<double> vy) {
    // With a cooldown of 2, an event at 10 blocks that gesture until 12; an attempt at 11.5 is
    // only counted and does not extend the wait. A missing cooldown makes readyAt_ not-a-number,
    // which blocks nothing.
    if (readyAt_[g] > t) {
        seen_.cooled += 1;
        if (g == gPet) seen_.cooledPet += 1;
        if (g == gTreat) seen_.cooledTreat += 1;
        if (g == gKick) seen_.cooledKick += 1;
        return std::nullopt;
    }
    readyAt_[g] = t + p(g, cooldown);
    return Event{std::string(all[g]), std::move(zone), side, vx, vy};
}

void Recognizer::remember(const Sample& s) {
    history_.push_back(s);
    seen_.samples += 1;
    // Looks at the second sample, so that the front one still reaches back the full 2 s: of times
    // 0, 1, 2 and 3.5 only 0 goes, and 1 stays although it is older than 1.5.
    while (history_.size() > 2 && history_[1].t < s.t - 2)
        history_.pop_front();
    while (history_.size() > mostSamples)
        history_.pop_front();
}

void Recognizer::clearStroke() {
    petStart_ = nan;
    petPath_ = 0;
    petX_ = {};
    petY_ = {};
    petReversalsX_ = 0;
    petReversalsY_ = 0;
}

std::optional<Event> Recognizer::push(const Sample& s) {
    if (!usable(s)) return std::nullopt;
    remember(s);
    // remember has already added s, so the previous sample is the last but one.
    const Sample* prev = history_.size() >= 2 ? &history_[history_.size() - 2] : nullptr;

    // Comes after remember, because release takes the throw velocity from samples gathered during
    // the hold.
    if (press_) return holdingStep(s);

    // Off the ground the running tests start over. spent_ stays, so the place of the last treat
    // must still be left before another.
    if (s.grounded == false) {
        clearStroke();
        tickle_.reset();
        scratch_.reset();
        tease_.reset();
        armed_.reset();
        dwellStart_ = nan;
        stareStart_ = nan;
        return std::nullopt;
    }

    const unsigned at = lists(s.zone);
    const unsigned before = prev ? lists(prev->zone) : 0;

    // Copied now because kickSlap clears armed_ when the gesture ends. A kick reports the zone
    // where it was armed, a slap the zone where it stopped.
    const double notedSide = armed_ ? armed_->side : 0;
    const std::optional<std::string> notedZone = armed_ ? std::optional<std::string>(armed_->zone) : std::nullopt;
    std::optional<Event> approach;
    if (const std::optional<G> name = kickSlap(s, prev, at, before)) {
        std::string zone = *name == gKick && notedZone ? *notedZone : s.zone;
        approach = fire(*name, s.t, std::move(zone), notedSide);
    }

    // The tests run even when a kick or slap has already been found, since each must see the
    // sample to keep its own state.
    const bool pet = petTest(s, prev, at, before);
    const bool treat = treatTest(s, prev, at);

    const double tickles = tickle_.push(s, prev, shakeLimits_[0]);
    seen_.tickleReversals = tickles;
    const double scratches = scratch_.push(s, prev, shakeLimits_[1]);
    seen_.scratchReversals = scratches;
    double teases = 0;
    if (s.head && p(gTease, radius) >= *s.head)
        teases = tease_.push(s, prev, shakeLimits_[2]);
    else
        tease_.reset();
    seen_.teaseReversals = teases;

    // Resets on reaching the count and not on firing, so a shake that is cooling down or loses to
    // another gesture must also be built up anew. The local counts still decide below.
    if (teases >= p(gTease, minReversals)) tease_.reset();
    if (tickles >= p(gTickle, minReversals)) tickle_.reset();
    if (scratches >= p(gScratch, minReversals)) scratch_.reset();

    const bool stare = stareTest(s);

    if (approach) return approach;
    // The order from here on is the priority. A gesture refused by its cooldown lets the next
    // finished one have the sample.
    if (pet)
        if (auto event = fire(gPet, s.t, s.zone, 0)) return event;
    if (treat)
        if (auto event = fire(gTreat, s.t, s.zone, 0)) return event;
    if (tickles >= p(gTickle, minReversals)) {
        // The shake can finish outside the tickle zones; the event then names the first zone of
        // that list.
        std::string zone = at & lTickle ? s.zone : !lists_[5].empty() ? lists_[5].front() : std::string("none");
        if (auto event = fire(gTickle, s.t, std::move(zone), 0)) return event;
    }
    if (scratches >= p(gScratch, minReversals))
        if (auto event = fire(gScratch, s.t, s.zone, 0)) return event;
    if (stare)
        if (auto event = fire(gStare, s.t, s.zone, 0)) return event;
    if (teases >= p(gTease, minReversals))
        if (auto event = fire(gTease, s.t, s.zone, 0)) return event;
    return std::nullopt;
}

std::optional<Event> Recognizer::holdingStep(const Sample& s) {
    Press& held = *press_;
    const double moved = distance(held.x, held.y, s.x, s.y);
    const double dx = s.x - held.x;
    if (held.mode == Holding::press) {
        // Written as a negation so that a missing minMove keeps the hold a plain press.
        if (!(moved >= p(gDrag, minMove))) return std::nullopt;
        if (!contains(lists_[8], held.zone)) {
            // The mode changes before fire, so a drag is announced at most once per hold, even
            // when its cooldown swallows it.
            held.mode = Holding::drag;
            return fire(gDrag, s.t, held.zone, 0);
        }
        held.mode = Holding::tail;
    }
    // Also reached by the sample that has just turned the press into a tail hold. The mode stays,
    // so a lasting pull fires again whenever its cooldown allows.
    if (held.mode == Holding::tail && moved >= p(gTailPull, minPull))
        return fire(gTailPull, s.t, held.zone, sign(dx));
    return std::nullopt;
}

std::optional<Recognizer::G> Recognizer::kickSlap(const Sample& s, const Sample* prev, unsigned at,
                                                  unsigned before) {
    // The second half of a kick or slap: once armed, the cursor has to slow down in an end zone,
    // in time and without leaving the zones in `within`.
    if (armed_) {
        double speed = 0;
        if (prev && s.t - prev->t > 0) speed = distance(prev->x, prev->y, s.x, s.y) / (s.t - prev->t);
        const bool kick = armed_->name == "kick";
        const G g = kick ? gKick : gSlap;
        if (kick) {
            seen_.kickEndFace = s.face ? *s.face : -1;
            seen_.kickClear = p(gKick, faceClear);
        }
        const bool expired = s.t - armed_->at > p(g, endSeconds);
        const bool out = !contains(armed_->within, s.zone);
        const bool nearFace = kick && (at & lNearFace) && s.face && *s.face <= p(gKick, faceClear);
        // Falls through to the entry checks below, so the same sample may arm a new approach.
        if (expired || out || nearFace) {
            armed_.reset();
            if (kick) seen_.kickPassed += 1;
        } else if (speed <= p(g, stopSpeed)) {
            // Read before the reset, which destroys the list.
            const bool ends = contains(armed_->ends, s.zone);
            armed_.reset();
            if (ends) return g;
            if (kick) seen_.kickPassed += 1;
            return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!prev) return std::nullopt;
    // Arms only on the step into the zone, so a cursor already resting there cannot start a kick.
    // This branch returns either way, so a kick entry is not tried as a slap.
    if ((at & lKick) && !(before & lKick)) {
        const Approach measure = approachOf(history_, p(gKick, windowSeconds), p(gKick, minStepSeconds));
        seen_.kickEntries += 1;
        seen_.kickFastest = measure.fastest;
        seen_.kickStraightness = measure.straightness;
        seen_.kickSamples = measure.samples;
        const bool nearFace = (at & lNearFace) && s.face && *s.face <= p(gKick, faceClear);
        // A missing threshold fails the test it belongs to, so the comparisons ask for passing.
        const bool passes = measure.fastest >= p(gKick, minSpeed) &&
                            measure.straightness >= p(gKick, minStraightness) && !nearFace;
        if (passes) {
            seen_.kickArmed += 1;
            const auto& through = joined(lists_[3], lists_[4]);
            // The side is where the cursor came from: a move to the right has a positive dx and
            // gives -1.
            armed_ = Armed{"kick", s.t, -sign(measure.dx), s.zone, through, through};
        }
        return std::nullopt;
    }
    if ((at & lFace) && !(before & lFace)) {
        const Approach measure = approachOf(history_, p(gSlap, windowSeconds), p(gSlap, minStepSeconds));
        // With minSideways 1.5, a dx of 30 passes against a dy of 10 (15) but not against 25
        // (37.5).
        const bool passes = measure.fastest >= p(gSlap, minSpeed) &&
                            std::fabs(measure.dx) >= std::fabs(measure.dy) * p(gSlap, minSideways);
        if (passes) {
            seen_.slapArmed += 1;
            armed_ = Armed{"slap", s.t, -sign(measure.dx), s.zone, lists_[7], lists_[6]};
        }
    }
    return std::nullopt;
}

bool Recognizer::petTest(const Sample& s, const Sample* prev, unsigned at, unsigned before) {
    if (!(at & lPet)) {
        clearStroke();
        return false;
    }
    // Needs both ends of the step inside the pet zones; otherwise the stroke starts again at this
    // sample.
    if (!std::isnan(petStart_) && prev && (before & lPet)) {
        const double dx = s.x - prev->x;
        const double dy = s.y - prev->y;
        petPath_ += std::hypot(dx, dy);
        if (petX_.reverse(dx, p(gPet, minStroke), infinity)) petReversalsX_ += 1;
        if (petY_.reverse(dy, p(gPet, minStroke), infinity)) petReversalsY_ += 1;
        const double elapsed = s.t - petStart_;
        // The axes are counted apart and the better one taken. With minStroke 10, moves of +12,
        // -15 and +11 along x make two reversals.
        const double reversals = std::max(petReversalsX_, petReversalsY_);
        const double speed = petPath_ / elapsed;
        seen_.petSeconds = elapsed;
        seen_.petReversals = reversals;
        seen_.petSpeed = elapsed > 0 ? speed : 0;
        // These comparisons ask for failure, so a missing minSeconds, minReversals or maxSpeed
        // sets no limit.
        if (p(gPet, minSeconds) > elapsed || p(gPet, minReversals) > reversals || speed > p(gPet, maxSpeed))
            return false;
        clearStroke();
        return true;
    }
    clearStroke();
    petStart_ = s.t;
    return false;
}

bool Recognizer::treatTest(const Sample& s, const Sample* prev, unsigned at) {
    const bool inZone = at & lTreat;
    if (inZone) seen_.treatSamples += 1;
    bool primed = true;
    // After a treat the cursor must move farther than `rearm` from that place before a new rest
    // can begin.
    if (spent_) {
        if (distance(spent_->x, spent_->y, s.x, s.y) > p(gTreat, rearm))
            spent_.reset();
        else
            primed = false;
    }
    if (!std::isnan(dwellStart_)) {
        const double d = distance(dwellX_, dwellY_, s.x, s.y);
        if (d <= p(gTreat, radius)) {
            // Uses the measured distance to the mouth when there is one, and the zone only without
            // it.
            const bool atMouth = s.mouth ? *s.mouth <= p(gTreat, radius) : inZone;
            if (!atMouth) {
                seen_.treatOffMouth += 1;
                dwellStart_ = nan;
                return false;
            }
            const double elapsed = s.t - dwellStart_;
            seen_.treatLongest = std::max(seen_.treatLongest, elapsed);
            if (p(gTreat, dwellSeconds) > elapsed) return false;
            dwellStart_ = nan;
            spent_ = Point{dwellX_, dwellY_};
            return true;
        }
        // Leaving the radius does not end the test: the code below may start a new rest at this
        // sample.
        seen_.treatMoved += 1;
    }
    if (!inZone) {
        dwellStart_ = nan;
        return false;
    }
    dwellStart_ = nan;
    if (primed) {
        const Travel came = travel(history_, s.t - p(gTreat, approachSeconds));
        // A rest counts only after a real approach: with approachMin 40, a path of 25 is refused.
        // A history too short to tell gets the benefit of the doubt.
        if (prev && came.known && came.path < p(gTreat, approachMin)) {
            seen_.treatUnprimed += 1;
        } else {
            seen_.treatRests += 1;
            dwellStart_ = s.t;
            dwellX_ = s.x;
            dwellY_ = s.y;
        }
    } else {
        seen_.treatSpent += 1;
    }
    return false;
}

bool Recognizer::stareTest(const Sample& s) {
    if (s.zone != "none" || !s.head) {
        stareStart_ = nan;
        return false;
    }
    const double r = p(gStare, radius);
    // A missing radius sets no limit on the distance from the head.
    if (!std::isnan(r) && *s.head > r) {
        stareStart_ = nan;
        return false;
    }
    // Distance is measured from where the stare began, so slow drift adds up. With `seconds` 5, a
    // stare from 10 ends at 15, but moving beyond maxMove at 14 restarts it from 14.
    if (!std::isnan(stareStart_) && !(distance(stareX_, stareY_, s.x, s.y) > p(gStare, maxMove))) {
        if (p(gStare, seconds) > s.t - stareStart_) return false;
        stareStart_ = nan;
        return true;
    }
    stareStart_ = s.t;
    stareX_ = s.x;
    stareY_ = s.y;
    return false;
}

std::optional<Event> Recognizer::press(const Sample& s) {
    if (!usable(s) || s.zone == "none") return std::nullopt;
    seen_.presses += 1;
    press_ = Press{s.t, s.x, s.y, s.zone, Holding::press};
    // A click breaks off an armed approach, a stroke and a rest, so they cannot finish with
    // movement from before the hold.
    armed_.reset();
    clearStroke();
    dwellStart_ = nan;
    return std::nullopt;
}

std::optional<Event> Recognizer::release(const Sample& s) {
    if (!press_) return std::nullopt;
    // Copied so that the hold can end first on each path below.
    const Press held = *press_;
    press_.reset();
    // The button is up whatever the sample says; a sample without a place ends the hold quietly.
    if (!usable(s)) return std::nullopt;
    switch (held.mode) {
    case Holding::press:
        if (p(gPoke, maxSeconds) >= s.t - held.t && p(gPoke, maxMove) >= distance(held.x, held.y, s.x, s.y))
            return fire(gPoke, s.t, held.zone, 0);
        return std::nullopt;
    case Holding::drag: {
        const double window = p(gThrow, windowSeconds);
        double vx = 0, vy = 0;
        // Average velocity from the oldest sample inside the window to the release: 60 points in
        // 0.1 s give 600. With no such sample, or no time between, it stays 0.
        auto h = std::find_if(history_.begin(), history_.end(),
                              [&](const Sample& sample) { return sample.t >= s.t - window; });
        if (h != history_.end() && s.t - h->t > 0) {
            vx = (s.x - h->x) / (s.t - h->t);
            vy = (s.y - h->y) / (s.t - h->t);
        }
        // Two samples a hair of a second apart would give an endless speed: no throw has one.
        if (!std::isfinite(vx) || !std::isfinite(vy)) vx = vy = 0;
        const double speed = std::hypot(vx, vy);
        seen_.releaseSpeed = speed;
        // A throw refused by its cooldown returns nothing and does not turn into a drop.
        if (speed >= p(gThrow, minSpeed)) return fire(gThrow, s.t, held.zone, sign(vx), vx, vy);
        return fire(gDrop, s.t, held.zone, 0);
    }
    case Holding::tail:
        // Pulls were already reported during the hold.
        return std::nullopt;
    }
    return std::nullopt;
}

// Without this, the next sample would seem to have jumped by the window's own movement. An
// unusable part counts as 0 while the other still applies. Pet path and strokes hold differences,
// so they need no change.
void Recognizer::shift(double dx, double dy) {
    if (!std::isfinite(dx) || std::fabs(dx) > farthest) dx = 0;
    if (!std::isfinite(dy) || std::fabs(dy) > farthest) dy = 0;
    if (dx == 0 && dy == 0) return;
    for (Sample& sample : history_) {
        sample.x += dx;
        sample.y += dy;
    }
    dwellX_ += dx;
    dwellY_ += dy;
    stareX_ += dx;
    stareY_ += dy;
    if (spent_) {
        spent_->x += dx;
        spent_->y += dy;
    }
    if (press_) {
        press_->x += dx;
        press_->y += dy;
    }
}

void Recognizer::reset() {
    history_.clear();
    clearStroke();
    tickle_.reset();
    scratch_.reset();
    tease_.reset();
    dwellStart_ = nan;
    stareStart_ = nan;
    spent_.reset();
    armed_.reset();
    // A release that follows finds no hold and gives no event.
    press_.reset();
}

} // namespace pelorix::Brain::Gestures
