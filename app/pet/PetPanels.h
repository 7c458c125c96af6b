#pragma once
// The pet's two panels on the screens: its own, which the pointer presses, and the stage's, which
// shows the stage's page; the page pinned for the stage where the pet was placed, and the mark beside
// the pet. Where the stage places the pet, its panels follow.
//
// Main-thread only. The delayed reveal of a moved page holds it weakly through `alive_`.
#include "pet/PetCounts.h"
#include "pet/PetDesktop.h"
#include "pet/PetMark.h"
#include "pet/StageHolder.h"
#include "pet/StageSession.h"
#include "shell/Lifecycle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

class PetPanels final {
  public:
    // Both panels at the link's placement, at `alpha`.
    PetPanels(PetDesktop& desktop, StageSession& session, StageHolder& stage, PetCounts& counts, double alpha);
    ~PetPanels();
    PetPanels(const PetPanels&) = delete;
    PetPanels& operator=(const PetPanels&) = delete;

    // The pet's panel moved to a new frame.
    std::function<void()> onMoved;

    PetPanel& petPanel() { return *panel_; }
    PetPanel& stagePanel() { return *stagePanel_; }
    // The pet's panel as the system-state watcher sees it.
    std::weak_ptr<Lifecycle::Panel> watched() const { return watched_; }

    // The stage's placement texts to the stage; where one places the pet, the page is pinned first.
    void sendPlaced(const std::vector<std::string>& texts);
    // The stage's page where the link's placement puts it now.
    void pin();
    // A new stage session places the pet afresh.
    void unpin() { pinned_.reset(); }
    const std::optional<WorldRect>& pinned() const { return pinned_; }
    void move(const WorldPlacement& placement);

    // The Together mark beside the pet, made when it first has something to show.
    PetMark& markBeside();
    PetMark* mark() const { return mark_.get(); }
    void forgetMark() { mark_.reset(); }
    // The mark follows the pet and the friend's pet beside it.
    void updateMark() {
        if (mark_) mark_->update();
    }

  private:
    class Watched;

    PetDesktop& desktop_;
    StageSession& session_;
    StageHolder& stage_;
    PetCounts& counts_;
    std::unique_ptr<PetPanel> panel_;
    std::unique_ptr<PetPanel> stagePanel_;
    std::shared_ptr<Lifecycle::Panel> watched_;
    std::optional<WorldRect> pinned_;
    std::unique_ptr<PetMark> mark_;
    int revealing_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pelorix
