#pragma once
// The one door through which measurements and tests reach a pet controller's inside, kept off its
// face: a controller over a desktop and a stage maker they keep and script, the pieces it holds
// (stage, session, panels, pointer, feed, upkeep, sounds), what it counts and last failed at, its
// stage messages handed in as the stage would, and the hooks, all off in the system's own runs: the
// events and the wants it records, a state forced on it, and every stage message before it is
// handled (`PetProbe(pet).hooks()`).
#include "pet/PetController.h"
#include "pet/PetCounts.h"
#include "petlife/PetState.h"
#include "protocol/StageMessage.h"
#include "storage/LaunchOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

struct PetHooks {
    struct Event {
        std::string name;
        double at = 0;
        friend bool operator==(const Event&, const Event&) = default;
    };

    bool recordEvents = false;
    std::vector<Event> events;
    bool recordWants = false;
    std::vector<double> wantArrivals;
    std::optional<PetState> forcedState;
    // Told of every stage message before it is handled.
    std::function<void(const StageMessage&)> heard;
};

class PetProbe {
  public:
    explicit PetProbe(PetController& pet) : pet_(pet) {}
    // A controller over a desktop and a stage maker that outlive it.
    static std::unique_ptr<PetController> make(const LaunchOptions& options, double alpha, bool takesClicks,
                                               PetDesktop& desktop, StageMaker& maker);

    PetHooks& hooks();

    // ---- Steering as the stage and the timers would ----
    void received(const StageMessage& message) { pet_.received(message); }
    void checkStage() { pet_.checkStage(); }
    void sendFun(bool again) { pet_.sendFun(again); }

    // ---- The pieces ----
    const StageHolder& stage() const;
    const StageSession& session() const;
    PetPanels& panels() { return *pet_.panels_; }
    PetPointer& pointer() { return *pet_.pointer_; }
    CursorFeed& feed() { return *pet_.feed_; }
    const PetUpkeep& upkeep() const;
    PetSounds& sounds();
    // The stage-up show while it runs.
    StageUpShow* stageShow() const { return pet_.stageShow_.get(); }
    const PetTimer* activityTimer() const { return pet_.activityTimer_.get(); }

    // ---- What it decided and counted ----
    PetState state() const { return pet_.state_; }
    const PetActivity& activity() const { return pet_.activity_; }
    const PetCounts& counts() const { return pet_.counts_; }
    const std::string& lastError() const { return pet_.lastError_; }

  private:
    PetController& pet_;
};

} // namespace pelorix
