#pragma once
// The stages the pet controller may own, as it sees them: a stage that draws the pet in the app
// (the native stage), a message channel to a brain (the in-process brain link, or the
// web stage's page), and the maker of both. The app's makers wrap the native stage and its brain
// link; the tests script them.
#include "petlife/PetState.h"
#include "protocol/StageMessage.h"
#include "protocol/World.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

class PetPanel;

// A channel to a brain: shell texts go in, admitted stage messages come out.
class StageChannel {
  public:
    virtual ~StageChannel() = default;
    // Begins a session; "hello" comes back when the brain has started.
    virtual void load() = 0;
    virtual void send(std::string_view text) = 0;
    virtual void teardown() = 0;
    // Whether the brain is still busy starting (reading the character, building itself); the wait
    // for its first frame does not count that time.
    virtual bool working() const { return false; }
    // Admitted stage messages, in order.
    std::function<void(const StageMessage&)> onMessage;
    // Whether the system asks for reduced motion; an in-process brain asks on every frame.
    std::function<bool()> reducedMotion;
};

// The web stage's page: a channel whose page process may end, and whose calls may go unanswered.
class WebStage : public StageChannel {
  public:
    // Whether the oldest unanswered page call is overdue.
    virtual bool frozen(double now) const = 0;
    // The page's process ended.
    std::function<void()> onTerminate;
};

// The stage that draws the pet in the app.
class DrawnStage {
  public:
    enum class Loaded { loaded, failed, superseded };

    virtual ~DrawnStage() = default;
    virtual std::optional<WorldRect> page() const = 0;
    virtual void setPage(const WorldRect& page) = 0;
    // Frames a second of the running frame loop; 0 when it draws only on demand.
    virtual int framesPerSecond() const = 0;
    virtual void drawSoon() = 0;
    virtual void place(const WorldPlacement& placement) = 0;
    // The pet looks at a point of the pet window (origin top left).
    virtual void aim(double x, double y) = 0;
    // The top of the partner pet's head as last drawn beside the pet, in pet-window points (y
    // downward); absent while no partner is drawn.
    virtual std::optional<WorldPoint> partnerHeadTop() const { return std::nullopt; }
    // The top of the pet's own head as last drawn, in pet-window points (y downward): low when it
    // lies down. Absent before its character is drawn.
    virtual std::optional<WorldPoint> headTop() const { return std::nullopt; }
    virtual void show(PetState state, bool stepped) = 0;
    // Whether its view is on a screen; only then can its frame loop run.
    virtual bool inWindow() const = 0;
    virtual void makeLink() = 0;
    virtual void setRate(int framesPerSecond) = 0;
    // Loads the character model alone (without a brain); `done` runs later on the main loop.
    virtual void load(const std::string& character, double petHeight, const std::filesystem::path& root,
                      std::function<void(Loaded)> done) = 0;
    virtual std::string loadError() const = 0;
    virtual void teardown() = 0;
    // Called when the view comes onto a screen or leaves it.
    std::function<void()> onWindow;
};

class StageMaker {
  public:
    virtual ~StageMaker() = default;
    // A native stage of the size (points) and scale whose view the two panels show; absent when the
    // desktop cannot draw (no usable GL context).
    virtual std::unique_ptr<DrawnStage> native(double width, double height, double scale, PetPanel& stagePanel,
                                               PetPanel& panel) = 0;
    // The in-process brain beside a native stage.
    virtual std::unique_ptr<StageChannel> brain(DrawnStage& stage, const std::filesystem::path& root,
                                                const std::string& language) = 0;
    // Whether the stage folder holds the web stage's page and the program it runs.
    virtual bool webInstalled(const std::filesystem::path& root) const = 0;
    // The web stage, its view shown by the stage panel; `done` gets it, or nothing when it cannot be
    // made.
    virtual void web(const std::filesystem::path& root, const std::filesystem::path& folder, double width,
                     double height, bool report, PetPanel& stagePanel,
                     std::function<void(std::unique_ptr<WebStage>)> done) = 0;
};

} // namespace pelorix
