// The shell's messages, dispatched one at a time in arrival order. The clock never runs backwards.
#include "engine/Stage.h"

#include "character/Zones.h"
#include "life/Reactions.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

template <class... Fn> struct Cases : Fn... {
    using Fn::operator()...;
};
template <class... Fn> Cases(Fn...) -> Cases<Fn...>;

template <std::size_t N> bool oneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::array<std::string_view, 6> absences{"minutes", "hours", "overnight", "days", "weeks", "longer"};
constexpr std::array<std::string_view, 4> dayParts{"morning", "afternoon", "evening", "night"};
constexpr std::array<std::string_view, 2> weeks{"weekday", "weekend"};
constexpr std::array<std::string_view, 5> seasons{"none", "spring", "summer", "autumn", "winter"};

} // namespace

std::optional<Bridge::StageMessage> Stage::receive(const Bridge::ShellMessage& message, double now) {
    if (now > now_) now_ = now;
    using M = Bridge::ShellMessage;
    using Answer = std::optional<Bridge::StageMessage>;
    const bool awake = this->awake();
    return std::visit(
        Cases{
            [&](const M::Init& m) -> Answer {
                // A pet height that is no usable number would size every window after it.
                if (initial_ || !(m.petHeight > 0) || !std::isfinite(m.petHeight)) return std::nullopt;
                initial_ = m;
                mode_ = fromRaw<RunMode>(m.mode);
                shownHeight_ = m.petHeight;
                size_ = Placement::windowSize(m.petHeight, 1);
                life_ = Life(setup_, m.petHeight, now_);
                if (!displays_.empty()) placeWalker();
                return std::nullopt;
            },
            [&](const M::World& m) -> Answer {
                displays_ = m.displays;
                placeWalker();
                return std::nullopt;
            },
            [&](const M::Placed& m) -> Answer {
                placed(m);
                return std::nullopt;
            },
            [&](const M::Page&) -> Answer { return std::nullopt; },
            [&](const M::Cursor& m) -> Answer { return cursor(m.x, m.y, m.seq, m.at); },
            [&](const M::Button& m) -> Answer {
                button(m.down, m.x, m.y);
                return std::nullopt;
            },
            [&](const M::State& m) -> Answer {
                setState(fromRaw<PetState>(m.state), m.lowPower, m.thermal);
                return std::nullopt;
            },
            [&](const M::Weather& m) -> Answer {
                weather_.set(m.kind, static_cast<double>(m.level), now_);
                return std::nullopt;
            },
            [&](const M::Say& m) -> Answer {
                bubbleSay(m.text, m.tone);
                speak(true);
                return std::nullopt;
            },
            [&](const M::Outfit& m) -> Answer {
                dressed(m.items);
                return std::nullopt;
            },
            [&](const M::Wander& m) -> Answer {
                wanders_ = m.on;
                return std::nullopt;
            },
            [&](const M::Size& m) -> Answer {
                resize(m.petHeight);
                return std::nullopt;
            },
            [&](const M::Pace& m) -> Answer {
                fastWalk_ = m.fast;
                return std::nullopt;
            },
            [&](const M::Come& m) -> Answer {
                // A chore in its play step ignores calls; a running chore or game ends first
                // (activities, games).
                if (std::isfinite(m.x) && call(m.x)) restUntil_ = now_;
                return std::nullopt;
            },
            [&](const M::Kept& m) -> Answer {
                (void)life_.mood.restore(Mood::Snapshot(m.numbers.begin(), m.numbers.end()), now_);
                return std::nullopt;
            },
            [&](const M::Tune&) -> Answer { return std::nullopt; },
            [&](const M::Activity& m) -> Answer {
                // Until chores are in the engine, every activity is declined. A kind the catalogue
                // does not know could not be answered anyway.
                const auto kind = fromRaw<NeedActivity>(m.kind);
                if (!kind) return std::nullopt;
                return Bridge::StageMessage(StageActivity{*kind, ActivityPhase::declined});
            },
            [&](const M::Game& m) -> Answer {
                // Until games are in the engine, every game is declined.
                const auto name = fromRaw<SoloGame>(m.name);
                if (!name) return std::nullopt;
                return Bridge::StageMessage(StageGame{*name, ActivityPhase::declined, 0});
            },
            [&](const M::Partner&) -> Answer { return std::nullopt; },
            [&](const M::Scene&) -> Answer { return std::nullopt; },
            [&](const M::Felt& m) -> Answer {
                if (occupancy_.chore() || !awake) return std::nullopt;
                (void)felt(m.gesture, m.count, 1);
                return std::nullopt;
            },
            [&](const M::Emote& m) -> Answer {
                if (occupancy_.chore() || state_ == PetState::hidden) return std::nullopt;
                emote(m.name);
                return std::nullopt;
            },
            [&](const M::Away& m) -> Answer {
                const double wall = setup_.wall();
                if (oneOf(absences, m.since)) life_.awayBucket = Life::Stamp{m.since, wall};
                return std::nullopt;
            },
            [&](const M::Daytime& m) -> Answer {
                if (oneOf(dayParts, m.hour)) {
                    life_.time.hour = m.hour;
                    life_.rhythm.hear(m.hour, now_);
                }
                if (oneOf(weeks, m.week)) life_.time.week = m.week;
                if (oneOf(seasons, m.season)) life_.time.season = m.season;
                life_.time.bed = m.bed;
                return std::nullopt;
            },
            [&](const M::Fun& m) -> Answer {
                if (std::isfinite(m.level)) life_.fun = std::clamp(m.level, 0.0, 1.0);
                return std::nullopt;
            },
            [&](const M::Celebrate& m) -> Answer {
                if (oneOf(Reactions::parties, m.occasion)) life_.party = Life::Stamp{m.occasion, now_};
                return std::nullopt;
            },
            [&](const M::Levelup& m) -> Answer {
                // The level-up show itself comes with the activities.
                if (m.phase == "arrive") life_.party = Life::Stamp{"stage", now_};
                return std::nullopt;
            },
            [&](const M::Shower&) -> Answer { return std::nullopt; },
            [&](const M::Carry&) -> Answer { return std::nullopt; },
            [&](const M::Duo&) -> Answer { return std::nullopt; },
            [&](const M::Clip& m) -> Answer {
                // Games and flight own halt(); until then a walk stops here the same way.
                if (walker_ && walker_->mode() == Placement::Walker::Mode::walk) {
                    stopWalking();
                    body_.motion("idle");
                    restUntil_ = now_ + 6;
                }
                const auto found = setup_.clips.find(m.name);
                const double seconds =
                    found != setup_.clips.end() && !found->second.empty() ? found->second.front() : 1;
                body_.preview(m.name, seconds);
                return std::nullopt;
            },
            [&](const M::Walk& m) -> Answer {
                if (!walker_ || !std::isfinite(m.x)) return std::nullopt;
                played(changeWalker(
                    [&](Placement::Walker& w) { return w.walkTo(m.x, Placement::Walker::How::walk); },
                    Keep::whenAnswered));
                return std::nullopt;
            },
            [&](const M::Freeze&) -> Answer { return std::nullopt; },
            [&](const M::DebugSwitch&) -> Answer {
                // "gamePlayer" and "room" belong to the games.
                return std::nullopt;
            },
            [&](const M::Ask& m) -> Answer {
                if (m.name == "named" && awake && !life_.asleep && !occupancy_.carried()) (void)happen("named", 0);
                return std::nullopt;
            },
            [&](const M::SceneStop&) -> Answer { return std::nullopt; },
            [&](const M::FlyNow&) -> Answer { return std::nullopt; },
            [&](const M::Ladder&) -> Answer { return std::nullopt; },
        },
        message.value);
}

void Stage::placed(const Bridge::ShellMessage::Placed& m) {
    if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.w) || !std::isfinite(m.h)) return;
    if (windowRect_.w > 0 && (m.w != windowRect_.w || m.h != windowRect_.h)) {
        const double dx = windowRect_.x - m.x;
        const double dy = windowRect_.y - m.y;
        life_.gestures.shift(dx, dy);
        const bool takenAtOnce = wantsTakenAtOnce && walker_ && m.w <= 1600.5 &&
                                 m.w <= walker_->display().frame.w + 0.5 && m.h <= walker_->display().frame.h + 0.5;
        if (!takenAtOnce) sight_.zones = Zones::shiftZones(sight_.zones, dx, dy);
    }
    windowRect_ = WorldRect{m.x, m.y, m.w, m.h};
    // The room's course and a chore's shrink ask for their next window here (games, activities).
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
    if (!life_.asleep && !occupancy_.carried()) (void)happen(made ? "wearSet" : "wear", 0);
}

} // namespace pelorix::Brain
