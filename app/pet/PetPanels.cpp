#include "pet/PetPanels.h"

#include "protocol/ShellText.h"

namespace pelorix {

// The pet panel as the system-state watcher sees it.
class PetPanels::Watched final : public Lifecycle::Panel {
  public:
    explicit Watched(PetPanel& panel) : panel_(panel) {}
    bool visible() const override { return panel_.visible(); }
    bool exposed() const override { return panel_.exposed(); }

  private:
    PetPanel& panel_;
};

PetPanels::PetPanels(PetDesktop& desktop, StageSession& session, StageHolder& stage, PetCounts& counts, double alpha)
    : desktop_(desktop), session_(session), stage_(stage), counts_(counts) {
    const WorldRect rect = session_.link.placement().rect;
    panel_ = desktop_.makePanel(PetDesktop::PanelKind::pet, rect, alpha);
    stagePanel_ =
        desktop_.makePanel(PetDesktop::PanelKind::stage, StagePage::rect(rect, session_.link.displays()), alpha);
    watched_ = std::make_shared<Watched>(*panel_);
    // The system-state watcher hears of the pet panel's changes through its own callback.
    panel_->changed = [watched = watched_.get()] {
        if (watched->changed) watched->changed();
    };
}

PetPanels::~PetPanels() { *alive_ = false; }

PetMark& PetPanels::markBeside() {
    if (!mark_) {
        mark_ = std::make_unique<PetMark>(desktop_);
        const std::weak_ptr<bool> alive = alive_;
        mark_->over = [this, alive]() -> std::optional<WorldPoint> {
            if (!alive.lock()) return std::nullopt;
            if (const DrawnStage* drawn = stage_.native()) {
                if (const auto friendHead = drawn->partnerHeadTop()) return friendHead;
                // Over the pet's own head where it is drawn: a lying pet's head is low.
                if (const auto ownHead = drawn->headTop()) return ownHead;
            }
            // Nothing drawn to go by: over the pet's own head, a pet's height above its feet.
            const WorldPlacement& placed = session_.link.placement();
            return WorldPoint{placed.feetX - placed.rect.x, placed.feetY - placed.rect.y - session_.link.petHeight()};
        };
        // The pet's own rectangle, not the stage's page: the page can span the whole screen, which
        // would put the mark in the screen's corner, far from the pet.
        mark_->attach(panel_.get());
    }
    return *mark_;
}

void PetPanels::sendPlaced(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        if (text.rfind("{\"t\":\"placed\"", 0) == 0) pin();
        stage_.send(text);
    }
}

void PetPanels::pin() {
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
        updateMark();
        if (fades) {
            const int generation = ++revealing_;
            const std::weak_ptr<bool> alive = alive_;
            // The stage gets time to draw for its new page before it shows.
            desktop_.later(0.15, [this, alive, generation] {
                if (alive.lock() && revealing_ == generation) stagePanel_->setAlpha(panel_->alpha());
            });
        }
    }
    stage_.send(ShellText::page(target));
}

void PetPanels::move(const WorldPlacement& placement) {
    const WorldRect frame = placement.rect;
    const WorldRect old = panel_->frame();
    if (frame == old) {
        stage_.place(placement);
        return;
    }
    if (frame.w != old.w || frame.h != old.h) ++counts_.resizes;
    panel_->setFrame(frame);
    updateMark();
    if (onMoved) onMoved();
    stage_.place(placement);
}

} // namespace pelorix
