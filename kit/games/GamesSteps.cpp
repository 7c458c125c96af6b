// Games and flight as one of the stage's parts: the shell's "game", "flyNow", "debug" and "clip";
// the pointer and the button first while a game runs; the state; flight before the walker steps, the
// games after it; the ball, the bug and the flight's spin in the record.
#include "games/StageGames.h"

#include <variant>

namespace pelorix::Brain {

void StageGames::receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message,
                         Reply& reply) {
    using M = Bridge::ShellMessage;
    std::visit(StageCases{
                   [&](const M::Game& m) {
                       // A game the catalogue does not know could not be answered.
                       const auto name = fromRaw<SoloGame>(m.name);
                       if (!name) return;
                       const auto facts = gathered();
                       reply = Bridge::StageMessage(start(stage, orders, facts, *name));
                   },
                   [&](const M::FlyNow&) {
                       const auto facts = gathered();
                       flyNow(stage, orders, facts);
                   },
                   [&](const M::DebugSwitch& m) { debugSwitch(m.name, m.on); },
                   // A clip shown on request halts a game.
                   [&](const M::Clip&) { halt(stage, orders); },
                   [](const auto&) {},
               },
               message.value);
}

std::optional<StagePart::Hit> StageGames::claimCursor(const StageView& stage, Orders&, double x, double y,
                                                      double at) {
    if (!game) return std::nullopt;
    const auto facts = gathered();
    return cursor(stage, facts, x, y, at);
}

bool StageGames::claimButton(const StageView& stage, Orders& orders, bool down, double x, double y) {
    if (!game) return false;
    const auto facts = gathered();
    return button(stage, orders, facts, down, x, y);
}

// The gestures the recognizer made, for the games that play with them.
bool StageGames::heed(const StageView& stage, Orders& orders, const AnyOrder& order) {
    const auto* o = std::get_if<Order::Gesture>(&order);
    if (!o) return false;
    gesture(stage, orders, o->name);
    return true;
}

void StageGames::step(const StageView& stage, Orders& orders, Step step, const Tick& tick) {
    if (step == Step::stateHeard && stage.state() != tick.was) {
        const auto facts = gathered();
        stateChanged(stage, orders, facts);
    }
    if (step == Step::beforeWalker) {
        const auto facts = gathered();
        flightStep(stage, orders, facts, tick.dt);
    }
    if (step == Step::play && (stage.walker() || game)) {
        const auto facts = gathered();
        frame(stage, orders, facts, tick.dt);
    }
}

bool StageGames::called(const StageView& stage, Orders& orders, std::optional<double> x) {
    if (x) end(stage, orders);
    return false;
}

void StageGames::record(const StageView& stage, Share share, FrameDescription& record) {
    if (share == Share::overlay) this->record(stage, record);
}

} // namespace pelorix::Brain
