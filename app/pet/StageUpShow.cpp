/*
 * Runs the show as a chain of delayed steps: glow, swap, wait for the new stage, arrival, greeting
 * and fade. The flags awaiting_, arrived_ and ended_ keep each stage from running twice. However
 * the overlay comes to close, its onClose leads to end, which drops the remaining steps and runs a
 * swap still pending.
 */
#include "pet/StageUpShow.h"

#include <algorithm>

namespace pelorix {

StageUpShow::StageUpShow(const std::string& character, bool reduced, Pet pet, std::function<void()> swap,
                         StageUpOverlay::Later later, const MakeOverlay& overlay)
    : pet_(std::move(pet)), timeline_(StageShow::timeline(static_cast<bool>(swap), reduced)),
      later_(std::move(later)) {
    const WorldRect frame = pet_.frame();
    overlay_ = overlay({frame.x + frame.w / 2, frame.y + frame.h / 2}, StageUpOverlay::palette(character), reduced,
                       timeline_.longest);
    pendingSwap_ = std::move(swap);
    std::weak_ptr<bool> alive = alive_;
    overlay_->onClose = [this, alive] {
        if (alive.lock()) end();
    };
    // With nothing to swap there is no glow or wait, and the greeting is scheduled within the
    // constructor.
    if (!pendingSwap_) {
        arrive();
        return;
    }
    pet_.send(ShellText::LevelPhase::glow);
    overlay_->glow(frame, timeline_.glow);
    after(timeline_.glow, [this] {
        if (!pendingSwap_) return;
        auto swapNow = std::move(pendingSwap_);
        // Emptied before the call, so end cannot run the same swap again.
        pendingSwap_ = nullptr;
        // Set before the swap, so a stage that reports ready during it is already heard.
        awaiting_ = true;
        swapNow();
        // The fallback if the stage never reports ready; after an earlier arrival it does nothing.
        after(timeline_.swapWait, [this] { arrive(); });
    });
}

StageUpShow::~StageUpShow() {
    *alive_ = false;
}

void StageUpShow::after(double seconds, std::function<void()> step) {
    std::weak_ptr<bool> alive = alive_;
    later_(std::max(seconds, 0.0), [this, alive, step = std::move(step)] {
        if (alive.lock() && !ended_) step();
    });
}

void StageUpShow::stageReady() {
    // Readiness reported before the swap is ignored, since it cannot be the new stage's.
    if (awaiting_) arrive();
}

void StageUpShow::cancel() {
    overlay_->close();
}

void StageUpShow::arrive() {
    if (arrived_ || ended_) return;
    awaiting_ = false;
    arrived_ = true;
    pet_.send(ShellText::LevelPhase::arrive);
    const WorldRect frame = pet_.frame();
    // The new character may stand elsewhere or be of another size.
    const WorldPoint burst{frame.x + frame.w / 2, frame.y + frame.h - 0.45 * frame.h};
    // This and the delays below all count from the arrival, not from the show's start.
    after(timeline_.confetti, [this, burst] { overlay_->confetti(burst); });
    const int count = static_cast<int>(timeline_.fireworks.size());
    for (int i = 0; i < count; ++i)
        after(timeline_.fireworks[static_cast<std::size_t>(i)], [this, i, count] { overlay_->firework(i, count); });
    after(timeline_.applause, [this] {
        if (pet_.applause) pet_.applause();
    });
    after(timeline_.fade, [this] { overlay_->fade(timeline_.fadeSeconds); });
}

void StageUpShow::end() {
    if (ended_) return;
    // Set first, so steps that come due and nested calls to end do nothing while the swap and
    // onEnd run.
    ended_ = true;
    awaiting_ = false;
    if (pendingSwap_) {
        auto swapNow = std::move(pendingSwap_);
        pendingSwap_ = nullptr;
        swapNow();
    }
    if (onEnd) {
        auto done = std::move(onEnd);
        onEnd = nullptr;
        done();
    }
}

} // namespace pelorix
