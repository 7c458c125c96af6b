// The activities as one of the stage's parts: each step goes to the job it concerns, the ladder
// game first where the pointer and the button are concerned, then the chores.
#include "activities/StageChores.h"

#include <variant>

namespace pelorix::Brain::Activity {

// Both texts must name known values, otherwise nothing is sent and the caller is not told.
void sendActivity(Orders& o, std::string_view kind, std::string_view phase) {
    const auto k = fromRaw<NeedActivity>(kind);
    const auto p = fromRaw<ActivityPhase>(phase);
    if (!k || !p) return;
    o.apply(Order::Message{Bridge::StageMessage(StageActivity{*k, *p})});
}

void playSound(Orders& o, std::string_view name) { o.apply(Order::Sound{std::string(name)}); }

void occupy(Orders& o, Occupant by) { o.apply(Order::Occupy{by}); }

// Gives up the places of chore, nap and ladder, with an order for those really held. A game's
// place is left as it is.
void release(const StageView& v, Orders& o) {
    for (const auto by : {Occupant::chore, Occupant::nap, Occupant::ladder})
        if (v.occupancy().has(by)) o.apply(Order::Occupy{by, false});
}

// The frame drawn now wins; before there is one, the anchor of the stage's size stands in.
Plane::Point feetPoint(const StageView& v) {
    if (const auto d = v.drawnNow()) return {d->ax, d->ay};
    return {v.size().ax, v.size().ay};
}

void StageChores::receive(const View& v, Orders& o, const Bridge::ShellMessage& message, Reply& reply) {
    // Without a host nothing can be answered, so the entry points that need one return early with
    // a neutral result.
    if (!host_) return;
    auto& h = *host_;
    using M = Bridge::ShellMessage;
    std::visit(StageCases{
                   [&](const M::Activity& m) {
                       // A kind the catalogue does not know could not be answered.
                       const auto kind = fromRaw<NeedActivity>(m.kind);
                       if (!kind) return;
                       // The answer comes back as text; one that names no known phase is reported
                       // as declined.
                       const auto phase = fromRaw<ActivityPhase>(chores.activity(v, o, h, m.kind));
                       reply = Bridge::StageMessage(StageActivity{*kind, phase.value_or(ActivityPhase::declined)});
                   },
                   // The activities show the level-up; everyday life celebrates its arrival.
                   [&](const M::Levelup& m) { levelShow_.start(v, m.phase, h.lowPower()); },
                   [&](const M::Shower& m) { shower(v, o, h, m.kind); },
                   [&](const M::Ladder&) { ladder.asked(v, o, h); },
                   // A ladder climb ends when a partner arrives: the window is about to hold two pets.
                   [&](const M::Partner& m) {
                       // The message also comes when a partner leaves, and then a climb may go on.
                       if (!m.on || !v.walker()) return;
                       ladder.end(v, o, h, false);
                   },
                   [](const auto&) {},
               },
               message.value);
}

std::optional<StagePart::Hit> StageChores::claimCursor(const View& v, Orders& o, double x, double y, double at) {
    if (!host_) return std::nullopt;
    auto& h = *host_;
    std::optional<bool> on;
    // While the ladder plays, each move feeds its swipe, on the pet or off it, and a hit is always
    // returned, so the chores do not see the pointer. Otherwise an empty answer from the chores
    // leaves the pointer unclaimed.
    if (ladder.playing()) {
        on = h.pick(x, y);
        ladder.swipe(v, o, x, at, *on);
    } else {
        on = chores.cursor(v, h, x, y);
    }
    if (on) return Hit{*on, "none", 0};
    return std::nullopt;
}

bool StageChores::claimButton(const View& v, Orders& o, bool down, double x, double y) {
    if (!host_) return false;
    // The ladder takes the release as well as the press, though only the press counts as a click;
    // passing on the release alone would give others half a click.
    if (ladder.playing()) {
        if (down) ladder.click(v, o, *host_, x, y);
        return true;
    }
    return chores.button(v, o, *host_, down, x, y);
}

// Outside the pet, only the prop of a nap claims the pointer.
bool StageChores::claimOffPet(const View& v, double x, double y) {
    return host_ && naps.onProp(v, *host_, x, y);
}

// Steps not named here are ignored, so a new one needs its own case. The chores run before the
// ladder after the walker has moved, and both are skipped without a walker.
void StageChores::step(const View& v, Orders& o, Step step, const Tick& tick) {
    if (!host_) return;
    auto& h = *host_;
    switch (step) {
    case Step::live:
        ladder.clockFrame(v, o, h);
        chores.sizeAfter(v, o);
        break;
    case Step::afterWalker:
        if (v.walker()) {
            chores.frame(v, o, h, tick.dt);
            ladder.frame(v, o, h, tick.dt);
        }
        break;
    case Step::anchor:
        ladder.onFloor(v, h, tick.anchorY);
        break;
    case Step::stateHeard:
        chores.stateHeard(v, o, h, tick.was);
        break;
    case Step::stateSleep:
        naps.follow(v, o, h, tick.drawing);
        break;
    default:
        break;
    }
}

bool StageChores::called(const View& v, Orders& o, std::optional<double>) {
    return host_ && chores.come(v, o, *host_);
}

void StageChores::letGo(const View& v, Orders& o) {
    if (host_) ladder.end(v, o, *host_, false);
}

// Ends whatever holds the run slot, a nap or a hunt included; without a run nothing happens.
void StageChores::yieldToScene(const View& v, Orders& o) {
    if (host_) chores.end(v, o, *host_, "declined");
}

// Called once per share and fills only that part of the record. The chores' props are put in
// before the ladder's, so they come first in the list.
void StageChores::record(const View& v, Share share, FrameDescription& record) {
    // The ladder's floor line, which the feet stand on while it shows.
    if (share == Share::place) record.place.floor = ladder.state.floor;
    if (share == Share::props && host_) {
        chores.props(v, *host_, record.props);
        ladder.props(v, record.props);
    }
    if (share == Share::levelup) record.levelup = levelShow_.record(v.now());
}

void StageChores::show(const View&, StageFacts& facts) const {
    facts.petHidden = chores.hidesPet();
    facts.lift = chores.lift();
    facts.propHeight = chores.shownPropHeight();
    facts.ladderToward = ladder.toward();
}

// The order of the tests matters: a climb outranks a chore, and a pet hidden inside outranks a
// nap. The hidden case uses the same condition as hidesPet and must change with it. A nap counts
// only while its play holds, and shaking takes the first flag away again.
StagePart::Stillness StageChores::stillness(const View&) const {
    const auto& chore = chores.run;
    if (ladder.run) return {false, false};
    if (!chore) return {true, false};
    if (chore->phase == "inside" && !chore->shaking) return {true, true};
    if (naps.run && chore->step == ChoreRun::Step::play && chore->play && chore->play->holding())
        return {!chore->shaking, false};
    return {false, false};
}

// A hunt's shape comes before the ladder's, which is asked only when the hunt wants none.
std::optional<Placement::Size> StageChores::wantShape(const View& v) const {
    if (const auto hunt = hunting.shape(v)) return hunt;
    return ladder.shape(v);
}

// A kind other than "petals" gives the plain shower, and a hidden pet or a stage not yet set up
// gives nothing.
void StageChores::shower(const View& v, Orders& o, Host& h, std::string_view kind) {
    if (!v.initial() || v.state() == PetState::hidden) return;
    const bool r = v.reducedMotion();
    const bool petals = kind == "petals";
    // Reduced motion goes before low power: 3 pieces, then 20, then 64 petals or 85 for the
    // shower. The second burst heeds reduced motion alone.
    const double n = r ? 3 : h.lowPower() ? 20 : petals ? 64 : 85;
    o.apply(Order::Burst{petals ? "petals" : "shower", n});
    if (petals)
        o.apply(Order::Burst{"hearts", r ? 1.0 : 8.0});
    else
        o.apply(Order::Burst{"confetti", r ? 1.0 : 30.0});
}

} // namespace pelorix::Brain::Activity
