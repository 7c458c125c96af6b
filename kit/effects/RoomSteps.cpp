// The effects room as one of the stage's parts: the shell's "debug" switch of the room, the frame
// step that keeps the room open while its effects show, a burst's room and the room given up.
#include "effects/StageRoom.h"

#include <variant>

namespace pelorix::Brain {

void StageRoom::receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message, Reply&) {
    const auto* m = std::get_if<Bridge::ShellMessage::DebugSwitch>(&message.value);
    if (m && m->name == "room" && debugSwitch(stage, m->on)) orders.apply(Order::Resend{});
}

void StageRoom::step(const StageView& stage, Orders& orders, Step step, const Tick&) {
    if (step != Step::live || !source_) return;
    if (frame(stage, source_->roomFacts(), source_->frameEffects())) orders.apply(Order::Resend{});
}

bool StageRoom::windowPlaced(const StageView& stage, const Placement::Size& own, double w, double h) {
    if (!source_) return false;
    auto facts = source_->roomFacts();
    facts.own = own;
    return placed(stage, facts, w, h);
}

// A burst born at a point grows the room for it; a part that lays out a wide window of its own closes
// the room.
bool StageRoom::heed(const StageView& stage, Orders& orders, const AnyOrder& order) {
    return std::visit(StageCases{
                          [&](const Order::BurstAt& o) {
                              if (source_ && burst(stage, source_->roomFacts(), o.name, o.count, {o.x, o.y}))
                                  orders.apply(Order::Window{});
                              return true;
                          },
                          [&](const Order::CloseRoom&) {
                              course = {};
                              return true;
                          },
                          [](const auto&) { return false; },
                      },
                      order);
}

bool StageRoom::holdsRoom(const StageView& stage) const {
    for (const auto& [kind, until] : liveUntil)
        if (until > stage.now()) return true;
    return false;
}

} // namespace pelorix::Brain
