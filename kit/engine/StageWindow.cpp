// The pointer, the button, the pet state, the walker's placement, the window the stage asks for and
// size changes.
#include "engine/Stage.h"
#include "engine/StageActivities.h"

#include "engine/FramePolicy.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Brain {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

double hundredths(double v) { return std::floor(v * 100 + 0.5) / 100; }

bool attends(std::string_view zone) { return zone == "head" || zone == "cheek" || zone == "mouth"; }

std::optional<double> mouthDistance(const std::vector<Zones::FlatZone>& zones, double x, double y) {
    for (const auto& z : zones)
        if (z.id == "mouth") return Zones::distance(z, x, y);
    return std::nullopt;
}

// Whether the point is on the drawn pet or on the partner beside it, and which zone.
Zones::PairHit hitAt(const StageSight& sight, const std::vector<Zones::FlatZone>& partner, double x, double y) {
    return Zones::pairHit(sight.zones, partner, x, y, sight.pick(x, y));
}

const std::vector<std::string>& zoneList(const Gestures::Table& table, std::string_view name) {
    static const std::vector<std::string> none;
    const auto found = table.zones.find(name);
    return found == table.zones.end() ? none : found->second;
}

double treatRadius(const Gestures::Table& table) {
    const auto treat = table.thresholds.find("treat");
    if (treat == table.thresholds.end()) return 0;
    const auto radius = treat->second.find("radius");
    return radius == treat->second.end() ? 0 : radius->second;
}

} // namespace

Bridge::StageMessage Stage::cursor(double x, double y, std::int64_t seq, double at) {
    using Hit = Bridge::StageMessage::Hit;
    // A point that is no number is nowhere on the pet and must not reach the look or the recognizer.
    if (!initial_ || !std::isfinite(x) || !std::isfinite(y)) return Hit{false, "none", seq};
    // Games, a ladder climb and a chore take the pointer first (games, activities).
    if (parts_.games.game) {
        const auto facts = gameFacts();
        if (auto taken = parts_.games.cursor(*this, facts, x, y, at)) {
            taken->seq = seq;
            return *taken;
        }
    }
    {
        ActivityLink link(*this);
        if (const auto on = parts_.chores.cursor(*this, *this, link, x, y, at)) return Hit{*on, "none", seq};
    }
    const auto hit = hitAt(sight_, parts_.scenes.partnerZones(), x, y);

    const auto head = sight_.head.value_or(Point{x, y});
    const double dx = x - head.first;
    const double dy = y - head.second;
    body_.look.targetYaw = std::clamp(std::atan2(dx, 2 * shownHeight_), -1.0, 1.0);
    body_.look.targetPitch = std::clamp(std::atan2(-dy, 2 * shownHeight_), -0.45, 0.45);
    body_.look.quiet = 0;
    const std::string zone = hit.on == Zones::On::partner ? "none" : Zones::zoneAt(sight_.zones, x, y);
    const auto mouth = mouthDistance(sight_.zones, x, y);
    // The recognizer's table is scaled to the pet, as the mouth distance is.
    const auto& table = parts_.life.gestures.table();
    const double radius = treatRadius(table);
    const bool attend = attends(zone) || (mouth && radius >= *mouth);
    if (!body_.attention) body_.attention = Procedural::Attention{};
    body_.attention->until = attend ? body_.clock + 0.3 : -inf;
    if (mouth && std::isfinite(*mouth) && *mouth <= std::max(radius, 0.15 * shownHeight_) && !body_.asleep)
        body_.handAt = body_.clock;

    if (std::isfinite(at)) {
        Gestures::Sample sample;
        sample.t = at;
        sample.x = x;
        sample.y = y;
        sample.zone = zone;
        sample.mouth = mouth;
        sample.head = std::hypot(dx, dy);
        sample.face = Zones::nearest(sight_.zones, zoneList(table, "face"), x, y);
        const auto mode = walker_ ? walker_->mode() : Placement::Walker::Mode::stand;
        sample.grounded = mode == Placement::Walker::Mode::stand || mode == Placement::Walker::Mode::walk;
        parts_.life.cursor(*this, *this, sample, {windowRect_.x + x, windowRect_.y + y});
        // The partner pet's recognizer takes the same pointer, made out for the partner.
        if (parts_.scenes.shown() && !occupancy_.carried()) {
            const auto& zones = parts_.scenes.partnerZones();
            const auto partnerHead = parts_.scenes.together->head.value_or(Point{x, y});
            Gestures::Sample beside = sample;
            beside.zone = hit.on == Zones::On::partner ? hit.zone : "none";
            beside.mouth = mouthDistance(zones, x, y);
            beside.head = std::hypot(x - partnerHead.first, y - partnerHead.second);
            beside.face = Zones::nearest(zones, zoneList(table, "face"), x, y);
            parts_.scenes.cursor(*this, *this, beside, parts_.life.table, parts_.life.height);
        }
    }
    // A point off the pet may still be on a sleeping pet's den.
    if (!hit.inside) {
        ActivityLink link(*this);
        if (parts_.chores.cursorOnNapProp(*this, link, x, y)) return Hit{true, "none", seq};
    }
    return Hit{hit.inside, hit.zone, seq};
}

void Stage::button(bool down, double x, double y) {
    if (!initial_) return;
    // Games, a ladder climb and a chore take the button first (games, activities).
    if (parts_.games.game) {
        const auto facts = gameFacts();
        if (parts_.games.button(*this, *this, facts, down, x, y)) return;
    }
    {
        ActivityLink link(*this);
        if (parts_.chores.button(*this, *this, link, down, x, y)) return;
    }
    std::optional<std::string> zone;
    std::string partnerZone = "none";
    if (std::isfinite(x) && std::isfinite(y)) {
        const auto hit = hitAt(sight_, parts_.scenes.partnerZones(), x, y);
        if (hit.on == Zones::On::pet) zone = hit.zone;
        if (hit.on == Zones::On::partner) partnerZone = hit.zone;
    }
    parts_.life.button(*this, *this, down, x, y, std::move(zone));
    // The partner pet's recognizer takes the press or release too, unless the user carries the pet.
    if (parts_.scenes.shown() && !occupancy_.carried()) {
        Gestures::Sample beside;
        beside.t = parts_.life.shellAt + (now_ - parts_.life.pageAt);
        beside.x = x;
        beside.y = y;
        beside.zone = partnerZone;
        parts_.scenes.button(*this, *this, down, beside, parts_.life.table, parts_.life.height);
    }
    petPressed_ = down;
}

void Stage::setState(std::optional<PetState> state, bool lowPower, bool thermal) {
    const auto was = state_;
    state_ = state;
    if (state_ == PetState::hidden && was != PetState::hidden) parts_.life.hidden(*this);
    lowPower_ = lowPower;
    thermal_ = thermal;
    if (!awake() || lowPower_ || thermal_) (void)weather_.step(now_, false, 0);
    // Chores and games hear the change here (activities, games).
    if (state_ != was) {
        const auto facts = gameFacts();
        parts_.games.stateChanged(*this, *this, facts);
    }
    ActivityLink link(*this);
    parts_.chores.state(*this, *this, link, was);
    // The state decides whether bubbles may show.
    parts_.speech.speak(*this, *this, false);
    if (state_ == PetState::hidden) return;
    const double fps = FramePolicy::targetFps(state_, lowPower_, thermal_);
    // Naps and sleep follow the new state here (activities).
    parts_.chores.sleepFollows(*this, *this, link, fps > 0);
    if (parts_.life.shown(*this, *this, was == PetState::hidden)) pendingWelcome_ = true;
    if (fps == 0) body_.update(0, true);
}

void Stage::placeWalker() {
    if (!initial_ || displays_.empty()) return;
    if (walker_) {
        // A ladder climb and a game end here (activities, games).
        ActivityLink link(*this);
        parts_.chores.walkerPlaced(*this, *this, link);
        parts_.games.end(*this, *this);
        played(walker_->setWorld(displays_));
    } else {
        const auto c = Placement::clampToDisplays(displays_, initial_->x, initial_->y);
        if (!c) return;
        walker_ = Placement::Walker::make(displays_, initial_->x, initial_->y,
                                          initial_->facing == 0 ? -1 : initial_->facing, initial_->petHeight,
                                          size_.ax, true);
        if (!walker_) return;
    }
    want();
}

std::optional<Stage::Point> Stage::feet() const {
    if (!walker_) return std::nullopt;
    return Point{walker_->px, walker_->py};
}

Placement::Size Stage::ownShape() const {
    // A chore's narrow window takes the place of the size here (activities).
    if (const auto flying = parts_.games.shape(*this)) return *flying;
    return parts_.chores.ownShape(*this).value_or(size_);
}

void Stage::want() {
    if (!walker_) return;
    const auto ladderFeet = parts_.chores.ladderFeet();
    const double fx = hundredths(ladderFeet ? ladderFeet->first : walker_->px);
    const double fy = hundredths(ladderFeet ? ladderFeet->second : walker_->py);
    // A hunt's layout, a ladder's column and the room's course shape the window here (activities, games).
    auto shape = parts_.chores.wantShape(*this).value_or(ownShape());
    auto window = Placement::windowOn(walker_->display(), fx, fy, shape);
    if (const auto room = parts_.room.window()) {
        // An open room: its rectangle, with the feet where they are inside it.
        window = Placement::Window{room->x, room->y, room->w, room->h, fx - room->x, fy - room->y};
        shape = Placement::Size{room->w, room->h, window.ax, window.ay};
    }
    Bridge::StageMessage::Want message{fx,       fy,      hundredths(window.ax), hundredths(window.ay),
                                       shape.w,  shape.h, walker_->facing() < 0 ? -1 : 1};
    std::string key;
    for (const double v : {message.ax, message.ay, static_cast<double>(message.facing), message.h, message.w,
                           message.x, message.y}) {
        platform::appendNumber(key, v);
        key += ',';
    }
    if (key == lastWant_) return;
    const Bridge::StageMessage typed(message);
    // Only a want the shell will see counts as asked: a refused one must not pass for placed.
    if (!Bridge::acceptable(typed)) return;
    lastWant_ = std::move(key);
    asked_ = window;
    outbox_.push_back(typed);
}

void Stage::resize(double petHeight) {
    if (!initial_ || !(petHeight > 0) || !std::isfinite(petHeight)) return;
    // A hunt, a ladder climb or a game only hold the height here (activities, games).
    if (parts_.chores.holdSize(*this, petHeight)) return;
    initial_->petHeight = petHeight;
    parts_.life.resize(petHeight);
    const double fps = FramePolicy::targetFps(state_, lowPower_, thermal_);
    const bool quick = fps == 0 || setup_.reducedMotion;
    grow_.start(shownHeight_, petHeight, now_, quick);
    if (!grow_.active) return;
    if (!setup_.reducedMotion && !lowPower_ && fps != 0) sizeRing_ = Point{shownHeight_, petHeight};
    const double peak = grow_.span();
    size_ = windowFor(peak);
    if (walker_) walker_->resize(peak, std::max(size_.ax, size_.w - size_.ax));
    if (fps == 0) {
        shownHeight_ = petHeight;
        (void)grow_.at(inf);
        settle();
    } else {
        want();
    }
}

void Stage::settle() {
    sizeRing_.reset();
    size_ = windowFor(shownHeight_);
    if (walker_) walker_->resize(shownHeight_, std::max(size_.ax, size_.w - size_.ax));
    want();
}

Placement::Size Stage::windowFor(double petHeight) const {
    if (parts_.scenes.shown()) return Placement::pairSize(petHeight, parts_.scenes.side(), parts_.scenes.gap());
    return Placement::windowSize(petHeight, 1);
}

void Stage::partnerWindow() {
    // A running chore that laid out a hunt or shows a tall prop keeps its window.
    const auto& chore = parts_.chores.chore;
    const bool choreKeeps =
        chore && ((chore->hunt && chore->hunt->layout) || (chore->prop && chore->prop->tall));
    if (!choreKeeps) size_ = windowFor(shownHeight_);
    if (walker_) walker_->resize(shownHeight_, std::max(size_.ax, size_.w - size_.ax));
    lastWant_.clear();
    want();
}

void Stage::played(std::optional<Placement::Walker::Event> event) {
    if (event) body_.motion(rawValue(*event));
}

void Stage::stopWalking() {
    if (!walker_ || walker_->mode() != Placement::Walker::Mode::walk) return;
    walker_->stop();
    body_.walking = false;
}

} // namespace pelorix::Brain
