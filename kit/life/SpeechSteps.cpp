// Speech as one of the stage's parts: the shell's "say", the lines and texts the parts give, the
// frame step, the state deciding whether bubbles show, and the bubble.
#include "life/SpeechState.h"

#include <variant>

namespace pelorix::Brain {

void SpeechState::receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message, Reply&) {
    // For any other kind of message get_if gives null, and the message passes without effect.
    if (const auto* m = std::get_if<Bridge::ShellMessage::Say>(&message.value)) say(stage, orders, m->text, m->tone);
}

// The result tells the caller whether speech took the order. Lines, texts and the emptying count
// as taken even when nothing ends up being said. A sound is taken just when voiceTakes says so,
// and order types without a case of their own fall to the last one, which returns false.
bool SpeechState::heed(const StageView& stage, Orders& orders, const AnyOrder& order) {
    return std::visit(StageCases{
                          [&](const Order::Sound& o) { return voiceTakes(stage, orders, o.name, true); },
                          [&](const Order::Heard& o) {
                              heard(stage, orders, o.moment);
                              return true;
                          },
                          [&](const Order::Line& o) {
                              said(stage, orders, o.moment, o.first);
                              return true;
                          },
                          [&](const Order::LineSoon& o) {
                              saidSoon(stage, orders, o.moment);
                              return true;
                          },
                          [&](const Order::Say& o) {
                              say(stage, orders, o.text, o.tone);
                              return true;
                          },
                          [&](const Order::Hush&) {
                              // Cleared before speak, so that the look at the bubble already works
                              // on the emptied holder.
                              bubble.clear();
                              speak(stage, orders, false);
                              return true;
                          },
                          [](const auto&) { return false; },
                      },
                      order);
}

void SpeechState::step(const StageView& stage, Orders& orders, Step step, const Tick&) {
    if (step == Step::live) frame(stage, orders);
    // Passes false because a change of the pet state, and not a shell "say", is the reason for
    // this look.
    if (step == Step::stateSpoken) speak(stage, orders, false);
}

void SpeechState::record(const StageView& stage, Share share, FrameDescription& record) {
    // The parameter hides the method of the same name, so the call needs this->. Other shares
    // leave the frame record untouched.
    if (share == Share::bubble) record.bubble = this->record(stage);
}

} // namespace pelorix::Brain
