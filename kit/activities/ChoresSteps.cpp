// Chores and naps, with the ladder, as one of the stage's parts: the shell's "activity", "ladder",
// "shower" and the level-up; the pointer and the button first, and a point off the pet on a nap's
// prop; the state (naps follow sleep); the frame step after speech, after the walker and at the
// anchor; the props and the level-up ring in the record; what the running chore shows.
#include "activities/StageChores.h"

#include <variant>

namespace pelorix::Brain::Activity {

void StageChores::receive(const View& v, Orders& o, const Bridge::ShellMessage& message, Reply& reply) {
    if (!host_) return;
    auto& h = *host_;
    using M = Bridge::ShellMessage;
    std::visit(StageCases{
                   [&](const M::Activity& m) {
                       // A kind the catalogue does not know could not be answered.
                       const auto kind = fromRaw<NeedActivity>(m.kind);
                       if (!kind) return;
                       const auto phase = fromRaw<ActivityPhase>(activity(v, o, h, m.kind));
                       reply = Bridge::StageMessage(StageActivity{*kind, phase.value_or(ActivityPhase::declined)});
                   },
                   // The activities show the level-up; everyday life celebrates its arrival.
                   [&](const M::Levelup& m) { levelShow_.start(v, m.phase, h.lowPower()); },
                   [&](const M::Shower& m) { shower(v, o, h, m.kind); },
                   [&](const M::Ladder&) { ladderAsked(v, o, h); },
                   // A ladder climb ends when a partner arrives: the window is about to hold two pets.
                   [&](const M::Partner& m) {
                       if (!m.on || !v.walker()) return;
                       endLadder(v, o, h, false);
                   },
                   [](const auto&) {},
               },
               message.value);
}

std::optional<StagePart::Hit> StageChores::claimCursor(const View& v, Orders& o, double x, double y, double at) {
    if (!host_) return std::nullopt;
    if (const auto on = cursor(v, o, *host_, x, y, at)) return Hit{*on, "none", 0};
    return std::nullopt;
}

bool StageChores::claimButton(const View& v, Orders& o, bool down, double x, double y) {
    return host_ && button(v, o, *host_, down, x, y);
}

bool StageChores::claimOffPet(const View& v, double x, double y) {
    return host_ && cursorOnNapProp(v, *host_, x, y);
}

void StageChores::step(const View& v, Orders& o, Step step, const Tick& tick) {
    if (!host_) return;
    auto& h = *host_;
    switch (step) {
    case Step::live:
        frameAfterSpeech(v, o, h);
        break;
    case Step::afterWalker:
        if (v.walker()) frameAfterWalker(v, o, h, tick.dt);
        break;
    case Step::anchor:
        onFloor(v, h, tick.anchorY);
        break;
    case Step::stateHeard:
        state(v, o, h, tick.was);
        break;
    case Step::stateSleep:
        sleepFollows(v, o, h, tick.drawing);
        break;
    default:
        break;
    }
}

bool StageChores::called(const View& v, Orders& o, std::optional<double>) {
    return host_ && come(v, o, *host_);
}

void StageChores::letGo(const View& v, Orders& o) {
    if (host_) endLadder(v, o, *host_, false);
}

void StageChores::yieldToScene(const View& v, Orders& o) {
    if (host_) endChore(v, o, *host_, "declined");
}

void StageChores::record(const View& v, Share share, FrameDescription& record) {
    // The ladder's floor line, which the feet stand on while it shows.
    if (share == Share::place) record.place.floor = ladders.floor;
    if (share == Share::props && host_) props(v, *host_, record.props);
    if (share == Share::levelup) record.levelup = levelShow_.record(v.now());
}

void StageChores::show(const View&, StageFacts& facts) const {
    facts.petHidden = hidesPet();
    facts.lift = lift();
    facts.propHeight = shownPropHeight();
    facts.ladderToward = ladderToward();
}

} // namespace pelorix::Brain::Activity
