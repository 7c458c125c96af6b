// The shell's messages, dispatched one at a time in arrival order. The clock never runs backwards.
#include "engine/Stage.h"
#include "engine/StageParts.h"

#include "character/Zones.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

std::optional<Bridge::StageMessage> Stage::receive(const Bridge::ShellMessage& message, double now) {
    if (now > now_) now_ = now;
    using M = Bridge::ShellMessage;
    using Reply = std::optional<Bridge::StageMessage>;
    // The messages no step of the stage's own answers go to every part in order; the ones a part
    // takes are its own.
    const auto toParts = [&](const auto&) -> Reply {
        Reply reply;
        for (const auto& part : order_) part->receive(message, reply);
        return reply;
    };
    return std::visit(
        StageSlots::Cases{
            [&](const M::Init& m) -> Reply {
                // A pet height that is no usable number would size every window after it.
                if (initial_ || !(m.petHeight > 0) || !std::isfinite(m.petHeight)) return std::nullopt;
                initial_ = m;
                mode_ = fromRaw<RunMode>(m.mode);
                shownHeight_ = m.petHeight;
                size_ = Placement::windowSize(m.petHeight, 1);
                parts_.life = lifeAt(m.petHeight, now_);
                if (!displays_.empty()) placeWalker();
                return std::nullopt;
            },
            [&](const M::World& m) -> Reply {
                displays_ = m.displays;
                placeWalker();
                return std::nullopt;
            },
            [&](const M::Placed& m) -> Reply {
                placed(m);
                return std::nullopt;
            },
            [&](const M::Page&) -> Reply { return std::nullopt; },
            [&](const M::Cursor& m) -> Reply { return cursor(m.x, m.y, m.seq, m.at); },
            [&](const M::Button& m) -> Reply {
                button(m.down, m.x, m.y);
                return std::nullopt;
            },
            [&](const M::State& m) -> Reply {
                setState(fromRaw<PetState>(m.state), m.lowPower, m.thermal);
                return std::nullopt;
            },
            [&](const M::Weather& m) -> Reply {
                weather_.set(m.kind, static_cast<double>(m.level), now_);
                return std::nullopt;
            },
            [&](const M::Outfit& m) -> Reply {
                dressed(m.items);
                return std::nullopt;
            },
            [&](const M::Wander& m) -> Reply {
                wanders_ = m.on;
                return std::nullopt;
            },
            [&](const M::Size& m) -> Reply {
                resize(m.petHeight);
                return std::nullopt;
            },
            [&](const M::Pace& m) -> Reply {
                fastWalk_ = m.fast;
                return std::nullopt;
            },
            [&](const M::Come& m) -> Reply {
                // A chore in its play step ignores calls; a running chore or game ends first
                // (activities, games).
                ActivityLink link(*this);
                if (parts_.chores.come(*this, *this, link)) return std::nullopt;
                if (!std::isfinite(m.x)) return std::nullopt;
                parts_.games.end(*this, *this);
                if (parts_.life.call(*this, *this, m.x)) restUntil_ = now_;
                return std::nullopt;
            },
            [&](const M::Tune&) -> Reply { return std::nullopt; },
            [&](const M::Partner& m) -> Reply {
                // A ladder climb ends when a partner arrives: the window is about to hold two pets.
                if (m.on && walker_) {
                    ActivityLink link(*this);
                    parts_.chores.endLadder(*this, *this, link, false);
                }
                if (parts_.scenes.partner(*this, *this, m.on, m.character, m.known)) partnerWindow();
                return std::nullopt;
            },
            [&](const M::Scene& m) -> Reply {
                // A scene takes the pet from whatever it was doing: a ladder climb, a game, a chore
                // (reported declined), a walk.
                if (!parts_.scenes.takesScene(*this)) return std::nullopt;
                ActivityLink link(*this);
                parts_.chores.endLadder(*this, *this, link, false);
                parts_.games.end(*this, *this);
                parts_.chores.endChore(*this, *this, link, "declined");
                parts_.games.halt(*this, *this);
                parts_.scenes.scene(*this, *this, m.name, m.seed, m.role, m.into);
                return std::nullopt;
            },
            [&](const M::Clip& m) -> Reply {
                parts_.games.halt(*this, *this);
                const auto found = setup_.clips.find(m.name);
                const double seconds =
                    found != setup_.clips.end() && !found->second.empty() ? found->second.front() : 1;
                body_.preview(m.name, seconds);
                return std::nullopt;
            },
            [&](const M::Walk& m) -> Reply {
                if (!walker_ || !std::isfinite(m.x)) return std::nullopt;
                played(changeWalker(
                    [&](Placement::Walker& w) { return w.walkTo(m.x, Placement::Walker::How::walk); },
                    Keep::whenAnswered));
                return std::nullopt;
            },
            [&](const M::Freeze&) -> Reply { return std::nullopt; },
            // Everyday life's own messages, speech's "say", the games', chores', two-pet scenes' and the
            // effects room's.
            [&](const auto& m) -> Reply { return toParts(m); },
        },
        message.value);
}

void Stage::placed(const Bridge::ShellMessage::Placed& m) {
    if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.w) || !std::isfinite(m.h)) return;
    if (windowRect_.w > 0 && (m.w != windowRect_.w || m.h != windowRect_.h)) {
        const double dx = windowRect_.x - m.x;
        const double dy = windowRect_.y - m.y;
        parts_.life.windowMoved(dx, dy);
        const bool takenAtOnce = wantsTakenAtOnce && walker_ && m.w <= 1600.5 &&
                                 m.w <= walker_->display().frame.w + 0.5 && m.h <= walker_->display().frame.h + 0.5;
        if (!takenAtOnce) sight_.zones = Zones::shiftZones(sight_.zones, dx, dy);
        parts_.scenes.windowMoved(dx, dy, !takenAtOnce);
    }
    windowRect_ = WorldRect{m.x, m.y, m.w, m.h};
    // The room's course and a chore's shrink ask for their next window here (games, activities).
    // Both run: neither may skip the other's next window.
    const bool roomMoved = parts_.room.placed(*this, roomFacts(), m.w, m.h);
    const bool choreShrunk = parts_.chores.placed(m.w, m.h);
    if (roomMoved || choreShrunk) {
        lastWant_.clear();
        want();
    }
}

void Stage::dressed(const std::vector<std::string>& items) {
    const auto before = wornNow(outfit_);
    outfit_ = items;
    const auto after = wornNow(items);
    const bool newlyWorn = std::any_of(after.begin(), after.end(), [&](const std::string& id) {
        return std::find(before.begin(), before.end(), id) == before.end();
    });
    if (!newlyWorn || !(now_ > 2.5) || !awake()) return;
    const bool made = Wardrobe::setMade(setup_.outfitPacks, before, after);
    parts_.life.dressed(*this, *this, made);
}

} // namespace pelorix::Brain
