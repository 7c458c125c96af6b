// The shell's messages, dispatched one at a time in arrival order. The clock never runs backwards.
#include "brain/StageInside.h"
#include "brain/StageActivities.h"

#include "character/Zones.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

std::optional<Bridge::StageMessage> StageInside::receive(const Bridge::ShellMessage& message, double now) {
    if (now > now_) now_ = now;
    using M = Bridge::ShellMessage;
    using Reply = std::optional<Bridge::StageMessage>;
    if (const auto* m = std::get_if<M::Cursor>(&message.value)) return cursor(m->x, m->y, m->seq, m->at);
    // The messages no step of the stage's own answers go to every part in order; the ones a part
    // takes are its own. Some of the core's own go on to the parts after the core took its share.
    Reply reply;
    const auto toParts = [&] {
        for (auto* part : order_) part->receive(*this, *this, message, reply);
    };
    std::visit(
        StageCases{
            [&](const M::Init& m) {
                // A pet height that is no usable number would size every window after it.
                if (initial_ || !(m.petHeight > 0) || !std::isfinite(m.petHeight)) return;
                initial_ = m;
                mode_ = fromRaw<RunMode>(m.mode);
                shownHeight_ = m.petHeight;
                size_ = Placement::windowSize(m.petHeight, 1);
                // Everyday life is made again for the pet's height, keeping a welcome already due,
                // before the parts hear the "init".
                const bool welcome = parts_.life.welcomeDue;
                parts_.life = lifeAt(m.petHeight, now_);
                parts_.life.welcomeDue = welcome;
                toParts();
                if (!displays_.empty()) placeWalker();
            },
            [&](const M::World& m) {
                displays_ = m.displays;
                placeWalker();
            },
            [&](const M::Placed& m) { placed(m); },
            [](const M::Cursor&) {},
            [&](const M::Button& m) { button(m.down, m.x, m.y); },
            [&](const M::State& m) { setState(fromRaw<PetState>(m.state), m.lowPower, m.thermal); },
            [&](const M::Weather& m) { weather_.set(m.kind, static_cast<double>(m.level), now_); },
            [&](const M::Outfit& m) { dressed(m.items); },
            [&](const M::Wander& m) { wanders_ = m.on; },
            [&](const M::Size& m) { resize(m.petHeight); },
            [&](const M::Pace& m) { fastWalk_ = m.fast; },
            [&](const M::Come& m) { come(m); },
            // A scene takes the pet from whatever it was doing: a ladder climb and a game end, then a
            // chore (reported declined) and a walk, and the scene starts.
            [&](const M::Scene&) {
                const auto plays = [&](const StagePart* p) { return p->playsScene(*this); };
                if (std::none_of(order_.begin(), order_.end(), plays)) return;
                for (auto* part : yielding_) part->letGo(*this, *this);
                for (auto* part : yielding_) part->yieldToScene(*this, *this);
                toParts();
            },
            // A clip shown on request: the parts stop what it would cut short (a game halts) first.
            [&](const M::Clip& m) {
                toParts();
                const auto found = setup_.clips.find(m.name);
                const double seconds =
                    found != setup_.clips.end() && !found->second.empty() ? found->second.front() : 1;
                body_.preview(m.name, seconds);
            },
            [&](const M::Walk& m) {
                if (!walker_ || !std::isfinite(m.x)) return;
                played(changeWalker(
                    [&](Placement::Walker& w) { return w.walkTo(m.x, Placement::Walker::How::walk); },
                    Keep::whenAnswered));
            },
            [](const M::Page&) {},
            [](const M::Tune&) {},
            [](const M::Freeze&) {},
            // Everyday life's own messages, speech's "say", the games', chores', two-pet scenes' (with a
            // partner's arrival) and the effects room's.
            [&](const auto&) { toParts(); },
        },
        message.value);
    return reply;
}

void StageInside::come(const Bridge::ShellMessage::Come& m) {
    // A chore in its play step ignores calls, and any other chore ends; a call to a spot ends a game
    // too, and the pet runs there.
    const auto to = std::isfinite(m.x) ? std::optional<double>(m.x) : std::nullopt;
    for (auto* part : yielding_)
        if (part->called(*this, *this, to)) return;
}

void StageInside::placed(const Bridge::ShellMessage::Placed& m) {
    if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.w) || !std::isfinite(m.h)) return;
    // Where the picture last seen was drawn: a picture already drawn in the new window needs no shift.
    const StageSight::Point drawn = sight_.window.value_or(StageSight::Point{windowRect_.x, windowRect_.y});
    if (windowRect_.w > 0 && (m.w != windowRect_.w || m.h != windowRect_.h)) {
        const double dx = windowRect_.x - m.x;
        const double dy = windowRect_.y - m.y;
        const bool takenAtOnce = wantsTakenAtOnce && walker_ && m.w <= 1600.5 &&
                                 m.w <= walker_->display().frame.w + 0.5 && m.h <= walker_->display().frame.h + 0.5;
        if (!takenAtOnce) sight_.zones = Zones::shiftZones(sight_.zones, drawn.x - m.x, drawn.y - m.y);
        for (auto* part : order_) part->windowMoved(dx, dy, !takenAtOnce);
    }
    // The pick reads the picture last drawn, which stays where it was drawn until the next frame: a
    // cursor in the new window's numbers is looked up where that point lies in the drawn picture, so
    // the shell's first question after a move is not answered about another part of the pet.
    // Since it was seen, the pick answers in the numbers of the window placed before (see() reads a
    // picture drawn ahead of that window in them): it is moved on from there.
    if (windowRect_.w > 0 && sight_.pick && (m.x != windowRect_.x || m.y != windowRect_.y))
        sight_.pick = [picture = std::move(sight_.pick), dx = m.x - windowRect_.x,
                       dy = m.y - windowRect_.y](double x, double y) {
            return picture(x + dx, y + dy);
        };
    // The sight now answers in the new window's numbers.
    if (sight_.window) sight_.window = StageSight::Point{m.x, m.y};
    windowRect_ = WorldRect{m.x, m.y, m.w, m.h};
    // The room's course and a chore's shrink ask for their next window here. Every part hears the
    // placement, none may skip another's next window, and all of them see the shape it answered.
    const auto own = ownShape();
    bool again = false;
    for (auto* part : order_) again = part->windowPlaced(*this, own, m.w, m.h) || again;
    if (again) {
        lastWant_.clear();
        want();
    }
}

void StageInside::dressed(const std::vector<std::string>& items) {
    const auto before = wornNow(outfit_);
    outfit_ = items;
    const auto after = wornNow(items);
    const bool newlyWorn = std::any_of(after.begin(), after.end(), [&](const std::string& id) {
        return std::find(before.begin(), before.end(), id) == before.end();
    });
    if (!newlyWorn || !(now_ > 2.5) || !awake()) return;
    const bool made = Wardrobe::setMade(setup_.outfitPacks, before, after);
    for (auto* part : order_) part->dressed(*this, *this, made);
}

} // namespace pelorix::Brain
