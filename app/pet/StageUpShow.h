#pragma once
// The conductor of the stage-up show: the glow around the pet with the character swapped in its
// middle, then the greeting (confetti, fireworks, applause) and the fade. It tells the stage its
// phase, asks the pet for its frame and the applause, and runs the swap at the right moment; a swap
// is never lost, even when the show is cut short. The times come from the show's timeline.
//
// Main-thread only. Every delayed step holds the show weakly and does nothing once it has ended.
#include "pet/StageUpOverlay.h"
#include "petlife/Vitals.h"
#include "protocol/ShellText.h"

#include <functional>
#include <memory>
#include <string>

namespace pelorix {

class StageUpShow {
  public:
    struct Pet {
        std::function<void(ShellText::LevelPhase)> send;
        std::function<void()> applause;
        // The pet window's frame, world points; the zero rectangle once the pet is gone.
        std::function<WorldRect()> frame;
    };

    // `overlay` makes the overlay at the frame's middle (world points) with the palette, the reduced
    // flag and the longest life.
    using MakeOverlay = std::function<std::unique_ptr<StageUpOverlay>(WorldPoint at, std::vector<std::uint32_t> palette,
                                                                      bool reduced, double longest)>;

    StageUpShow(const std::string& character, bool reduced, Pet pet, std::function<void()> swap,
                StageUpOverlay::Later later, const MakeOverlay& overlay);
    ~StageUpShow();
    StageUpShow(const StageUpShow&) = delete;
    StageUpShow& operator=(const StageUpShow&) = delete;

    // The new stage reported ready: an awaited arrival is played now.
    void stageReady();
    // The pet was hidden: the overlay closes at once, which ends the show.
    void cancel();

    const StageShow::Timeline& timeline() const { return timeline_; }
    StageUpOverlay& overlay() { return *overlay_; }
    bool awaiting() const { return awaiting_; }
    bool arrived() const { return arrived_; }
    bool ended() const { return ended_; }
    // Set by the owner right after making the show; run once when it ends.
    std::function<void()> onEnd;

  private:
    void after(double seconds, std::function<void()> step);
    void arrive();
    void end();

    Pet pet_;
    StageShow::Timeline timeline_;
    StageUpOverlay::Later later_;
    std::unique_ptr<StageUpOverlay> overlay_;
    bool awaiting_ = false;
    bool arrived_ = false;
    bool ended_ = false;
    std::function<void()> pendingSwap_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pelorix
