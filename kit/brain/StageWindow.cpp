// The pointer, the button, the pet state, the walker's placement, the window the stage asks for and
// size changes.
#include "brain/StageInside.h"
#include "brain/StageActivities.h"

#include "brain/FramePolicy.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Brain {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

double hundredths(double v) { return std::floor(v * 100 + 0.5) / 100; }

bool attends(std::string_view zone) { return zone == "head" || zone == "cheek" || zone == "mouth"; }

// Whether the point is on the drawn pet or on the partner beside it, and which zone.
Zones::PairHit hitAt(const StageSight& sight, const std::vector<Zones::FlatZone>& partner, double x, double y) {
    return Zones::pairHit(sight.zones, partner, x, y, sight.pick(x, y));
}

// The distance to a mouth zone, and a named list of zones of the recognizer's table.
std::optional<double> mouthDistance(const std::vector<Zones::FlatZone>& zones, double x, double y) {
    for (const auto& z : zones)
        if (z.id == "mouth") return Zones::distance(z, x, y);
    return std::nullopt;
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

Bridge::StageMessage StageInside::cursor(double x, double y, std::int64_t seq, double at) {
    using Hit = Bridge::StageMessage::Hit;
    // A point that is no number is nowhere on the pet and must not reach the look or the recognizer.
    if (!initial_ || !std::isfinite(x) || !std::isfinite(y)) return Hit{false, "none", seq};
    // A running game, a ladder climb and a chore take the pointer first.
    for (auto* part : order_)
        if (auto taken = part->claimCursor(*this, *this, x, y, at)) {
            taken->seq = seq;
            return *taken;
        }
    const auto hit = hitAt(sight_, parts_.scenes.partnerZones(), x, y);

    const auto head = sight_.head.value_or(Point{x, y});
    const double dx = x - head.x;
    const double dy = y - head.y;
    body_.look.targetYaw = std::clamp(std::atan2(dx, 2 * shownHeight_), -1.0, 1.0);
    body_.look.targetPitch = std::clamp(std::atan2(-dy, 2 * shownHeight_), -0.45, 0.45);
    body_.look.quiet = 0;
    const std::string zone = hit.on == Zones::On::partner ? "none" : Zones::zoneAt(sight_.zones, x, y);
    const auto mouth = mouthDistance(sight_.zones, x, y);
    // The recognizer's table is scaled to the pet, as the mouth distance is.
    static const Gestures::Table noTable;
    const auto* scaled = facts().recognizer.scaled;
    const auto& table = scaled ? *scaled : noTable;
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
        // Everyday life's recognizer, then the partner pet's, take the pointer.
        StagePart::Pointer pointer;
        pointer.x = x;
        pointer.y = y;
        pointer.partnerZone = hit.on == Zones::On::partner ? hit.zone : "none";
        pointer.sample = std::move(sample);
        pointer.world = {windowRect_.x + x, windowRect_.y + y};
        for (auto* part : order_) part->pointer(*this, *this, pointer);
    }
    // A point off the pet may still be on a sleeping pet's den.
    if (!hit.inside)
        for (auto* part : order_)
            if (part->claimOffPet(*this, x, y)) return Hit{true, "none", seq};
    return Hit{hit.inside, hit.zone, seq};
}

void StageInside::button(bool down, double x, double y) {
    if (!initial_) return;
    // A running game, a ladder climb and a chore take the button first.
    for (auto* part : order_)
        if (part->claimButton(*this, *this, down, x, y)) return;
    StagePart::Pointer press;
    press.press = true;
    press.down = down;
    press.x = x;
    press.y = y;
    if (std::isfinite(x) && std::isfinite(y)) {
        const auto hit = hitAt(sight_, parts_.scenes.partnerZones(), x, y);
        if (hit.on == Zones::On::pet) press.zone = hit.zone;
        if (hit.on == Zones::On::partner) press.partnerZone = hit.zone;
    }
    // Everyday life's recognizer, then the partner pet's, take the press or release.
    for (auto* part : order_) part->pointer(*this, *this, press);
    petPressed_ = down;
}

void StageInside::setState(std::optional<PetState> state, bool lowPower, bool thermal) {
    using Step = StagePart::Step;
    StagePart::Tick tick;
    tick.was = state_;
    state_ = state;
    lowPower_ = lowPower;
    thermal_ = thermal;
    if (!awake() || lowPower_ || thermal_) (void)weather_.step(now_, false, 0);
    // The parts hear the change (everyday life marks when the pet went out of sight), then the state
    // decides whether bubbles may show.
    walk(Step::stateHeard, tick);
    walk(Step::stateSpoken, tick);
    if (state_ == PetState::hidden) return;
    const double fps = FramePolicy::targetFps(state_, lowPower_, thermal_);
    // Naps and sleep follow the new state, then the pet shows itself again.
    tick.drawing = fps > 0;
    walk(Step::stateSleep, tick);
    walk(Step::stateShown, tick);
    if (fps == 0) body_.update(0, true);
}

void StageInside::placeWalker() {
    if (!initial_ || displays_.empty()) return;
    if (walker_) {
        // A ladder climb and a game end here.
        for (auto* part : yielding_) part->letGo(*this, *this);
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

std::optional<StageInside::Point> StageInside::feet() const {
    if (!walker_) return std::nullopt;
    return Point{walker_->px, walker_->py};
}

Placement::Size StageInside::ownShape() const {
    // A flight's window or a chore's narrow one takes the place of the size here (games, activities).
    for (const auto* part : order_)
        if (const auto shape = part->shape(*this)) return *shape;
    return size_;
}

std::optional<StageInside::Point> StageInside::partFeet() const {
    for (const auto* part : order_)
        if (const auto feet = part->feet()) return feet;
    return std::nullopt;
}

void StageInside::want() {
    if (!walker_) return;
    const auto ladderFeet = partFeet();
    const double fx = hundredths(ladderFeet ? ladderFeet->x : walker_->px);
    const double fy = hundredths(ladderFeet ? ladderFeet->y : walker_->py);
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
        NumberText::appendNumber(key, v);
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

void StageInside::resize(double petHeight) {
    if (!initial_ || !(petHeight > 0) || !std::isfinite(petHeight)) return;
    // A hunt, a ladder climb or a game only hold the height here (activities, games).
    for (auto* part : order_)
        if (part->holdsHeight(*this, petHeight)) return;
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

void StageInside::settle() {
    sizeRing_.reset();
    size_ = windowFor(shownHeight_);
    if (walker_) walker_->resize(shownHeight_, std::max(size_.ax, size_.w - size_.ax));
    want();
}

Placement::Size StageInside::windowFor(double petHeight) const {
    if (parts_.scenes.shown()) return Placement::pairSize(petHeight, parts_.scenes.side(), parts_.scenes.gap());
    return Placement::windowSize(petHeight, 1);
}

void StageInside::partnerWindow() {
    // A running chore that laid out a hunt or shows a tall prop keeps its window.
    if (std::none_of(order_.begin(), order_.end(), [&](const StagePart* p) { return p->keepsWindow(*this); }))
        size_ = windowFor(shownHeight_);
    if (walker_) walker_->resize(shownHeight_, std::max(size_.ax, size_.w - size_.ax));
    lastWant_.clear();
    want();
}

void StageInside::played(std::optional<Placement::Walker::Event> event) {
    if (event) body_.motion(rawValue(*event));
}

void StageInside::stopWalking() {
    if (!walker_ || walker_->mode() != Placement::Walker::Mode::walk) return;
    walker_->stop();
    body_.walking = false;
}

} // namespace pelorix::Brain
