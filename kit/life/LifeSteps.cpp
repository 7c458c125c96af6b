// Everyday life as one of the stage's parts: the shell's messages of its own, the pointer after the
// parts that claim it, the frame step, a shiver, the state and its share of the record.
#include "life/StageLife.h"

#include <utility>
#include <variant>

namespace pelorix::Brain {

void StageLife::receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message, Reply&) {
    using M = Bridge::ShellMessage;
    const auto own = [&] { receive(stage, orders, message, stage.now()); };
    std::visit(StageCases{
                   [&](const M::Kept&) { own(); },
                   [&](const M::Emote&) { own(); },
                   [&](const M::Away&) { own(); },
                   [&](const M::Daytime&) { own(); },
                   [&](const M::Fun&) { own(); },
                   [&](const M::Celebrate&) { own(); },
                   [&](const M::Levelup&) { own(); },
                   [&](const M::Ask&) { own(); },
                   // A touch from the partner comes from the side it stands on.
                   [&](const M::Felt& m) { feltFrom(stage, orders, m, stage.facts().partnerSide); },
                   [](const auto&) {},
               },
               message.value);
}

void StageLife::pointer(const StageView& stage, Orders& orders, const Pointer& p) {
    if (p.press)
        button(stage, orders, p.down, p.x, p.y, p.zone);
    else
        cursor(stage, orders, p.sample, p.world);
}

void StageLife::step(const StageView& stage, Orders& orders, Step step, const Tick& tick) {
    switch (step) {
    case Step::live:
        this->step(stage, orders, stage.now(), tick.dt, tick.freeShow, tick.calm, std::exchange(welcomeDue, false));
        break;
    case Step::walked:
        walked(stage, orders, tick.motion);
        break;
    case Step::staged:
        staged(stage.occupancy().scene(), stage.now());
        break;
    case Step::shiver:
        shiver(stage, orders);
        break;
    case Step::stateHeard:
        if (stage.state() == PetState::hidden && tick.was != PetState::hidden) hidden(stage);
        break;
    case Step::stateShown:
        if (shown(stage, orders, tick.was == PetState::hidden)) welcomeDue = true;
        break;
    default:
        break;
    }
}

bool StageLife::heed(const StageView& stage, Orders& orders, const AnyOrder& order) {
    const auto* o = std::get_if<Order::Asleep>(&order);
    if (!o) return false;
    sleep(stage, orders, o->on, o->drawing);
    return true;
}

// The spin of a toss or a knock's wobble, laid over the body unless a chore or a climb runs.
void StageLife::record(const StageView& stage, Share share, FrameDescription& record) {
    if (share == Share::overlay) this->record(stage, record);
}

// A pet that set off for the spot rests no longer: once there it may wander off again.
bool StageLife::called(const StageView& stage, Orders& orders, std::optional<double> x) {
    if (x && call(stage, orders, *x)) orders.apply(Order::Calm{stage.now()});
    return false;
}

void StageLife::show(const StageView& stage, StageFacts& facts) const {
    facts.recognizer.file = &table;
    facts.recognizer.scaled = &gestures.table();
    facts.recognizer.height = height;
    facts.recognizer.shellNow = shellAt + (stage.now() - pageAt);
}

} // namespace pelorix::Brain
