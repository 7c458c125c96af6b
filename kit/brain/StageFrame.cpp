// One step of the brain per drawn frame, in a fixed order, and the queries the owner reads between
// frames: the frame rate, walking, the window as placed and drawn, the random walk and the stride.
//
// Later subsystems join the step at the places marked for them, in the order given there.
#include "brain/StageInside.h"
#include "brain/StageActivities.h"

#include "brain/FramePolicy.h"
#include "protocol/BridgeCatalog.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

double hourOf(double wall, const Personality::TimeZone& zone) {
    const double local = wall + zone(wall);
    if (!std::isfinite(local)) return 0;
    const double seconds = std::fmod(std::fmod(local, 86400) + 86400, 86400);
    return std::floor(seconds / 3600);
}

bool isMotion(std::string_view name) {
    const auto& motions = BridgeCatalog::motions;
    return std::find(motions.begin(), motions.end(), name) != motions.end();
}

} // namespace

FrameDescription StageInside::frame(double now, double refreshMs) {
    using Step = StagePart::Step;
    using Share = StagePart::Share;
    // 1, 2. Time and growth.
    StagePart::Tick tick;
    tick.dt = advance(now);
    const auto growRing = growStep();

    // 3, 4, 5. Everyday life, then speech, the ladder's clock and a hunt's size, and the effects room.
    feetShift_ = {0, 0};
    tick.freeShow = free(false);
    tick.calm = free(true);
    walk(Step::live, tick);

    // 6. The walker.
    if (walker_) stepWalker(tick, refreshMs);
    // 7. The partner run's feet offset.
    walk(Step::partnerRun, tick);
    // 8. Chores and the ladder, then games, the bug and a loose ball; then carrying.
    walk(Step::afterWalker, tick);
    walk(Step::play, tick);
    tick.feetShift = feetShift_;
    walk(Step::carry, tick);

    // 9, 10. Weather and its cue.
    const auto weather = weatherStep(tick);

    // 11. The body.
    body_.update(tick.dt, false);

    // 12. The anchor; the ladder's floor follows it here.
    const auto drawn = drawnNow();
    const Point anchor = drawn ? Point{drawn->ax, drawn->ay} : Point{size_.ax, size_.ay};
    tick.anchorY = anchor.y;
    walk(Step::anchor, tick);

    // 13, 14. Clip and motions, and the record.
    auto record = coreRecord(tick.dt, anchor, drawn);
    // Props of chores, the ladder and games join here, then the partner run's.
    share(Share::props, record);
    if (weather) record.weather = weatherRecord(*weather);
    record.grow = growRing;
    share(Share::bubble, record);
    // The partner, then the level-up ring.
    share(Share::partner, record);
    share(Share::levelup, record);
    if (body_.holding) record.held = true;
    if (body_.carried) record.carried = true;
    if (body_.attention && body_.attention->rate < 1) record.idleRate = body_.attention->rate;
    if (body_.walking && body_.gait == "run") record.gait = "run";

    // The spin of a toss or a knock's wobble, laid over the body unless a chore or a climb runs.
    share(Share::overlay, record);
    return record;
}

double StageInside::advance(double now) {
    // A time that is no number counts as the brain's clock, so the clock never takes it.
    if (!std::isfinite(now)) now = now_;
    double dt = 0;
    if (lastFrame_) {
        const double d = now - *lastFrame_;
        dt = d > 0 ? std::min(d, Stage::longestStep) : 0;
    }
    lastFrame_ = now;
    if (now > now_) now_ = now;
    return dt;
}

std::optional<FrameDescription::Grow> StageInside::growStep() {
    if (!grow_.active) return std::nullopt;
    std::optional<FrameDescription::Grow> ring;
    const auto g = grow_.at(now_);
    shownHeight_ = g.height;
    if (sizeRing_) ring = FrameDescription::Grow(sizeRing_->x, sizeRing_->y, g.progress);
    if (g.done) settle();
    return ring;
}

void StageInside::stepWalker(const StagePart::Tick& tick, double refreshMs) {
    // Flight may start and steps here.
    walk(StagePart::Step::beforeWalker, tick);
    wander();
    if (walker_) {
        const auto stride = walkPace(refreshMs);
        const auto event =
            changeWalker([&](Placement::Walker& w) { return w.step(tick.dt, stride); }, Keep::always);
        if (event) {
            const std::string_view name = rawValue(*event);
            body_.motion(name);
            if (!(name == "idle" && occupancy_.chore())) {
                auto walked = tick;
                walked.motion = name;
                walk(StagePart::Step::walked, walked);
            }
        }
        // The pet faces the way it walks, unless a part turns it its own way.
        body_.facing = walker_->facing();
        for (const auto* part : order_)
            if (const auto facing = part->facing()) body_.facing = *facing;
    }
    want();
}

std::optional<Weather::Frame> StageInside::weatherStep(const StagePart::Tick& tick) {
    const double hour = hourOf(setup_.wall(), setup_.timeZone);
    const bool allowed = awake() && !lowPower_ && !thermal_;
    auto weather = weather_.step(now_, allowed, hour);
    const auto pose = Weather::poseFor(weather);
    FrameDescription::Poses weatherPose;
    weatherPose.chestPitch = pose.chestPitch;
    weatherPose.headPitch = pose.headPitch;
    weatherPose.headRoll = pose.headRoll;
    weatherPose.roll = pose.roll;
    weatherPose.lift = pose.lift;
    weatherPose.squash = pose.squash;
    body_.weather = weatherPose;

    const std::string cue =
        weather && weather->reaction ? std::string(rawValue(weather->reaction->name)) : std::string();
    if (!cue.empty() && cue != lastCue_ && cue == "shiver") walk(StagePart::Step::shiver, tick);
    lastCue_ = cue;
    return weather;
}

FrameDescription StageInside::coreRecord(double dt, Point anchor, const std::optional<Placement::Drawn>& drawn) {
    auto [clip, motions] = body_.take();
    for (const auto& name : motions)
        if (isMotion(name)) queue(Bridge::StageMessage::Motion{name});

    FrameDescription record;
    record.time = now_;
    record.dt = dt;
    record.place.feetX = anchor.x + feetShift_.x;
    record.place.feetY = anchor.y + feetShift_.y;
    record.place.facing = body_.facing;
    record.place.height = shownHeight_;
    record.place.walking = walking();
    share(StagePart::Share::place, record);
    if (drawn) {
        record.place.windowX = drawn->x;
        record.place.windowY = drawn->y;
        if (const auto s = drawnSize()) {
            record.place.windowW = s->x;
            record.place.windowH = s->y;
        }
    }
    record.clip = std::move(clip);
    record.rest = body_.rest();
    record.look = FrameDescription::Look(body_.look.yaw, body_.look.pitch);
    record.poses = body_.poses();
    record.jaw = body_.mouth.open;
    record.eyelids = 0;
    record.outfits = outfit_;
    record.effects = std::exchange(effects_, {});
    return record;
}

FrameDescription::Weather StageInside::weatherRecord(const Weather::Frame& weather) const {
    FrameDescription::Weather w;
    w.effect = std::string(rawValue(weather.effect));
    w.level = weather.level;
    w.strength = weather.strength;
    if (weather.reaction && weather.reaction->name == Weather::ReactionName::catch_) {
        w.catchSeconds = weather.reaction->s;
        w.catchLength = weather.reaction->seconds;
        if (sight_.mouth) {
            w.mouthX = sight_.mouth->x;
            w.mouthY = sight_.mouth->y;
        }
    }
    return w;
}

double StageInside::framesPerSecond() const {
    const double fps = FramePolicy::targetFps(state_, lowPower_, thermal_);
    // A level-up in progress draws like a growth (activities).
    const bool levelUp = std::any_of(order_.begin(), order_.end(), [](const StagePart* p) { return p->showsLevelUp(); });
    if (grow_.active || levelUp) return fps == 0 ? 0 : std::max(fps, FramePolicy::targetFps(PetState::active, lowPower_, thermal_));
    return fps;
}

bool StageInside::walking() const { return walker_ && walker_->mode() == Placement::Walker::Mode::walk; }

WorldRect StageInside::heardPlaced() const {
    if (asked_ && wantsTakenAtOnce && walker_ && asked_->w <= 1600.5 &&
        asked_->w <= walker_->display().frame.w + 0.5 && asked_->h <= walker_->display().frame.h + 0.5)
        return WorldRect{asked_->x, asked_->y, asked_->w, asked_->h};
    return windowRect_;
}

std::optional<Placement::Drawn> StageInside::drawnNow() const {
    if (!walker_) return std::nullopt;
    WorldRect placed = heardPlaced();
    if (!(placed.w > 0)) {
        placed = asked_ ? WorldRect{asked_->x, asked_->y, lastSize_.x, lastSize_.y}
                        : WorldRect{0, 0, lastSize_.x, lastSize_.y};
    }
    // A ladder climb's column puts the feet on the ladder here (activities).
    const auto feet = partFeet().value_or(Point{walker_->px, walker_->py});
    return Placement::drawnWindow(asked_, placed, WorldPoint{feet.x, feet.y});
}

std::optional<StageInside::Point> StageInside::drawnSize() const {
    if (!walker_) return std::nullopt;
    const WorldRect placed = heardPlaced();
    const Point s = placed.w > 0 ? Point{placed.w, placed.h} : lastSize_;
    if (asked_ && (s.x == 0 || (s.x == asked_->w && s.y == asked_->h)))
        return Point{asked_->w, asked_->h};
    if (s.x > 0) return s;
    return std::nullopt;
}

void StageInside::wander() {
    if (!wanders_ || !walker_ || mode_ != RunMode::show) return;
    if (!awake()) return;
    if (walker_->mode() != Placement::Walker::Mode::stand || body_.busy(false)) return;
    if (occupancy_.carried() || occupancy_.scene()) return;
    if (std::any_of(order_.begin(), order_.end(), [&](StagePart* p) { return p->holdsWander(*this); }) ||
        weather_.active())
        return;
    if (occupancy_.chore() || occupancy_.ladder() || occupancy_.game() || now_ < restUntil_) return;
    const double r1 = setup_.random();
    restUntil_ = now_ + Stage::rest.min + (Stage::rest.max - Stage::rest.min) * r1;
    const double r2 = setup_.random();
    played(changeWalker(
        [&](Placement::Walker& w) { return w.walkTo(w.wanderTarget(r2), Placement::Walker::How::walk); },
        Keep::always));
}

std::optional<Placement::Stride> StageInside::walkPace(double refreshMs) {
    gait_.reset();
    walkCadence_.reset();
    if (!walker_ || walker_->mode() != Placement::Walker::Mode::walk) return std::nullopt;
    double f = FramePolicy::targetFps(state_, lowPower_, thermal_);
    if (state_ == PetState::active && f == 45) f = FramePolicy::locomotionFps;
    if (!(f > 0) || !(refreshMs > 0)) return std::nullopt;
    const auto cadence = FramePolicy::evenCadence(f, refreshMs);
    const double speed = Placement::walkSpeed(shownHeight_, fastWalk_) * walker_->pace;
    gait_ = Placement::walkGait(speed, refreshMs, cadence.every, walker_->display().scale);
    walkCadence_ = gait_ ? gait_->fps : cadence.fps;
    if (!gait_) return std::nullopt;
    return gait_->stride();
}

} // namespace pelorix::Brain
