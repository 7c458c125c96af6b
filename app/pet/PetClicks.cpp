// The panels' placement.
#include "pet/PetController.h"

#include "protocol/ShellText.h"

namespace pelorix {

// ---- Placement ----

void PetController::sendPinned(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        if (text.rfind("{\"t\":\"placed\"", 0) == 0) pin();
        relay(text);
    }
}

void PetController::pin() {
    const WorldRect target = StagePage::rect(session_.link.placement().rect, session_.link.displays());
    if (pinned_ && *pinned_ == target) return;
    pinned_ = target;
    stage_.setPage(target);
    if (!(stagePanel_->frame() == target)) {
        ++counts_.pageMoves;
        // The native stage's panel is the pet's own window, which the stage places and draws in one
        // go: its page only moves where its numbers start, and a fade would blank the pet for every
        // frame of the wait (a pet thrown or walking across screens). A web page needs the wait.
        const bool fades = !stage_.native();
        if (fades) stagePanel_->setAlpha(0);
        stagePanel_->setFrame(target);
        if (mark_) mark_->update();
        if (fades) {
            const int generation = ++revealing_;
            const std::weak_ptr<bool> alive = weak();
            // The stage gets time to draw for its new page before it shows.
            desktop_.later(0.15, [this, alive, generation] {
                if (alive.lock() && revealing_ == generation) stagePanel_->setAlpha(panel_->alpha());
            });
        }
    }
    relay(ShellText::page(target));
}

void PetController::move(const WorldPlacement& placement) {
    const WorldRect frame = placement.rect;
    const WorldRect old = panel_->frame();
    if (frame == old) {
        stage_.place(placement);
        return;
    }
    if (frame.w != old.w || frame.h != old.h) ++counts_.resizes;
    panel_->setFrame(frame);
    if (mark_) mark_->update();
    pointer_->panelMoved();
    stage_.place(placement);
}

} // namespace pelorix
