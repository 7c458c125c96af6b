// Everyday life in the stage: raising an event and starting the reaction the reactor picks, performing
// its plan over the frames, the per-frame clock (welcome, celebration, rhythm, alone, arrival, end of a
// sulk, sleep puffs, mood snapshots), the landing and rising after a knock, sleep and waking, and the
// effects everyday life asks for.
#include "life/StageLife.h"

#include "engine/Stage.h"
#include "life/Reactions.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

bool awayFresh(const std::optional<StageLife::Stamp>& away, double wall) {
    if (!away) return false;
    const double age = wall - away->at;
    return age >= 0 && age <= 120;
}

// How far a thrown pet leans into its flight.
double tossLean(double speed, double height) {
    if (!(height > 0) || !std::isfinite(speed)) return 0;
    return -0.3 * std::tanh(speed / (6 * height));
}

} // namespace

StageLife::Start StageLife::startOf(std::string_view effect) {
    if (effect == "crumbs") return Start::mouth;
    if (effect == "dust" || effect == "sand") return Start::feet;
    if (effect == "shower" || effect == "petals" || effect == "sparks") return Start::sky;
    return Start::head;
}

double StageLife::hardSpeedFor(double h) { return std::sqrt(h / 140 * 4800 * 2.5 * h); }

StageLife::StageLife(const StageSetup& setup, double heightIn, double now)
    : height(heightIn), table(setup.gestures), gestures(Gestures::scale(table, heightIn)), catalog(setup.catalog),
      reactor(setup.rows, setup.random), mood(now), hardSpeed(hardSpeedFor(heightIn)), alone(now, setup.random),
      timeZone(setup.timeZone) {}

void StageLife::resize(double newHeight) {
    height = newHeight;
    gestures.tune(Gestures::scale(table, newHeight));
    hardSpeed = hardSpeedFor(newHeight);
}

bool StageLife::unseen(bool hidden, bool carried, double wall) {
    if (hidden) {
        if (!asleep && appeared) unseenAt = wall;
        return false;
    }
    const auto since = std::exchange(unseenAt, std::nullopt);
    if (asleep || carried) return false;
    if (awayFresh(awayBucket, wall)) {
        appeared = true;
        return true;
    }
    awayBucket.reset();
    if (!since) return false;
    return Personality::wakeKind(since, wall, timeZone) == Personality::Wake::welcome;
}

std::optional<std::string> Stage::happen(std::string_view event, double from, const Reactions::Reactor::Shape& shape) {
    auto& l = life_;
    if (occupancy_.scene()) return std::nullopt;
    const double now = now_;
    const double wall = setup_.wall();
    Reactions::Life facts;
    if (event == "welcome") {
        if (awayFresh(l.awayBucket, wall)) facts.away = l.awayBucket->name;
        l.awayBucket.reset();
    }
    if (event == "celebrate" && l.party) facts.occasion = l.party->name;
    facts.asleep = l.asleep;
    facts.hour = l.time.hour;
    facts.week = l.time.week;
    facts.season = l.time.season;
    facts.bed = l.time.bed;
    facts.fun = l.fun;
    const auto mood = l.mood.read(now);
    auto id = l.reactor.react(event, mood, now, facts, shape);
    if (!id) return std::nullopt;

    heard(*id);
    l.alone.reset(now);
    l.calling = false;
    if (l.down) {
        fade("dizzy", 0.25);
        l.down.reset();
        l.dazed = false;
    }
    l.side = from;
    l.moved = false;
    l.moving = false;
    l.running = true;
    stopWalking();
    body_.hold(true);
    pump(now);
    return id;
}

void Stage::pump(double now) {
    auto& l = life_;
    if (l.down) getUp(now);
    for (int i = 0; i < 16; ++i) {
        if (l.moving && (!walker_ || walker_->mode() != Placement::Walker::Mode::walk)) {
            l.moving = false;
            l.reactor.release();
        }
        if (l.flight && (!walker_ || walker_->mode() != Placement::Walker::Mode::fall)) landed();
        auto step = l.reactor.next(now);
        if (!step) break;
        if (setup_.reducedMotion) *step = Reactions::reduce(*step, l.catalog);
        const double wait = perform(*step, now);
        if (wait > 0 && !l.still) {
            l.reactor.hold(now, wait);
            break;
        }
    }
    if (l.running && !l.reactor.running) {
        l.moving = false;
        l.running = false;
        if (walker_ && walker_->mode() == Placement::Walker::Mode::walk) {
            stopWalking();
            body_.motion("idle");
        }
        if (!l.tossed) body_.hold(false);
    }
}

void Stage::lifeStep(double dt, bool freeShow, bool calm) {
    auto& l = life_;
    const double now = now_;

    double target = 0;
    if (l.tossed && walker_ && walker_->mode() == Placement::Walker::Mode::fall && !setup_.reducedMotion)
        target = tossLean(walker_->vxAir, l.height);
    if (dt > 0) l.tossLeanNow = target + (l.tossLeanNow - target) * std::exp(-dt / 0.06);
    if (std::abs(l.tossLeanNow - target) < 0.001) l.tossLeanNow = target;

    if (pendingWelcome_) {
        pendingWelcome_ = false;
        (void)happen("welcome", 0);
    }

    bool alone = false;
    bool calmAllowed = false;
    if (!l.asleep && !l.running && !l.calling && !occupancy_.carried() && !occupancy_.scene() && !pressHeld()) {
        l.mood.step(now);
        if (!l.mood.state.sulking) {
            alone = freeShow;
            calmAllowed = calm;
        }
    }

    if (l.party && (l.party->at > now || now - l.party->at > 3600)) l.party.reset();
    if (l.party && calmAllowed) {
        (void)happen("celebrate", 0);
        l.party.reset();
    } else if (l.rhythm.due(now, calmAllowed)) {
        (void)happen("rhythm", 0);
    } else if (alone && now >= l.alone.dueAt) {
        l.alone.reset(now);
        ++l.alone.plays;
        (void)happen("alone", 0);
    }

    if (l.calling && (!walker_ || walker_->mode() != Placement::Walker::Mode::walk)) {
        l.calling = false;
        if (walker_ && walker_->mode() == Placement::Walker::Mode::stand) (void)happen("arrive", 0);
    }

    pump(now);

    l.mood.step(now);
    if (l.sulked && !l.mood.state.sulking && !l.running) {
        body_.rest("idle");
        heard("sulk.over");
    }
    l.sulked = l.mood.state.sulking;

    if (l.asleep && body_.asleep && !l.still) {
        if (now >= l.puffs.next) {
            l.puffs.next = now + l.puffs.every;
            burst("sleep", 1);
        }
    } else {
        l.puffs.next = -inf;
    }

    if (l.mood.changed && now - l.lastKeep >= 30) {
        l.lastKeep = now;
        const auto kept = l.mood.kept(now);
        queue(Bridge::StageMessage::Keep{Bridge::Numbers(kept.begin(), kept.end())});
    }
}

void Stage::walked(std::string_view motion) {
    auto& l = life_;
    if (motion == "idle") {
        if (!l.calling && !l.running && !l.moving) (void)happen("rest", 0);
        return;
    }
    if (motion != "land") return;
    if (l.flight) {
        landed();
        return;
    }
    const double speed = walker_ ? walker_->landSpeed : 0;
    const bool hard = speed > l.hardSpeed;
    const bool wasTossed = std::exchange(l.tossed, false);
    const auto row = happen(hard ? "landHard" : "land", 0);
    if (!row && wasTossed && !l.running) body_.hold(false);
}

void Stage::landed() {
    auto& l = life_;
    if (!l.flight) return;
    const auto flight = *l.flight;
    l.flight.reset();
    if (walker_ && walker_->mode() == Placement::Walker::Mode::carry) {
        l.reactor.release();
        return;
    }
    burst("dust", 4);
    if (!flight.clip) {
        l.reactor.release();
        return;
    }
    const bool rises = body_.has("riseright") && body_.has("riseleft");
    const double rise = rises ? 2.0000000000000004 : 0.8;
    l.down = StageLife::Down{now_ + 3.5, now_ + 3.5 + rise, false, flight.away, rises};
    burst("dizzy", 4);
    l.dazed = true;
}

void Stage::getUp(double now) {
    auto& l = life_;
    if (!l.down) return;
    if ((walker_ && walker_->mode() == Placement::Walker::Mode::carry) || !l.reactor.running) {
        l.down.reset();
        fade("dizzy", 0.25);
        if (l.reactor.running) l.reactor.release();
        return;
    }
    auto& down = *l.down;
    if (now >= down.rise && !down.risen) {
        fade("dizzy", 0.25);
        if (down.clip)
            (void)body_.perform(down.away <= 0 ? "riseleft" : "riseright", 0.5, 0.76, 1.2);
        else
            (void)body_.perform(body_.homeSlot, 0.8, 0, 1);
        down.risen = true;
    }
    if (now >= down.end) {
        if (down.clip) (void)body_.perform(body_.homeSlot, 0.5, 0, 1);
        l.down.reset();
        l.reactor.release();
    }
}

void Stage::asleep(bool on, bool drawing) {
    auto& l = life_;
    if (on == l.asleep) {
        l.still = on && !drawing;
        return;
    }
    body_.sleep(on, on && !drawing ? 0 : 0.3);
    const double wall = setup_.wall();
    if (on) {
        l.reactor.stop();
        l.running = false;
        l.asleep = true;
        l.still = !drawing;
        l.sleptAt = l.appeared ? std::optional<double>(wall) : std::nullopt;
        l.appeared = true;
        l.mood.note("sleep", now_);
        (void)happen("sleep", 0);
        return;
    }
    l.asleep = false;
    if (l.still) effects_.emplace_back("clear", 0, 0);
    l.still = false;
    std::string_view event = "wake";
    if (awayFresh(l.awayBucket, wall)) {
        event = "welcome";
    } else {
        l.awayBucket.reset();
        if (!l.time.bed && Personality::wakeKind(l.sleptAt, wall, l.timeZone) == Personality::Wake::welcome)
            event = "welcome";
    }
    (void)happen(event, 0);
}

void Stage::burst(std::string_view name, double count) {
    const auto drawn = drawnNow();
    const Point anchor = drawn ? Point{drawn->ax, drawn->ay} : Point{size_.ax, size_.ay};
    const double h = life_.height;
    Point at = anchor;
    FrameDescription::Numbers numbers{{"count", count}};
    switch (StageLife::startOf(name)) {
    case StageLife::Start::mouth:
        if (sight_.mouth) {
            at = *sight_.mouth;
            break;
        }
        [[fallthrough]];
    case StageLife::Start::head:
        at = sight_.head ? Point{sight_.head->first, sight_.head->second - 0.08 * h}
                         : Point{anchor.first, anchor.second - shownHeight_ - 0.08 * h};
        break;
    case StageLife::Start::feet:
        break;
    case StageLife::Start::sky:
        // The room grows for the effect and gives its sky's edges here (games' room).
        break;
    }
    effects_.emplace_back(std::string(name), at.first, at.second, std::move(numbers));
}

void Stage::fade(std::string_view name, double seconds) {
    effects_.emplace_back("fade:" + std::string(name), 0, 0, FrameDescription::Numbers{{"seconds", seconds}});
}

} // namespace pelorix::Brain
