#pragma once
// The pet's one stage: which it is (the native stage with or without its in-process brain, or the
// web stage), how it starts on the pet's panels, loads and reloads, gives way to the web stage when
// its brain cannot start, and where the texts for it go. Its owner hears of the stage's messages and
// troubles through the hooks and decides what they mean for the pet.
//
// Main-thread only. The stages' callbacks hold it weakly through `alive_`.
#include "pet/PetDesktop.h"
#include "pet/PetStage.h"
#include "pet/StageSession.h"
#include "storage/LaunchOptions.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

class StageHolder final {
  public:
    // What the stall check found.
    enum class Stall { none, engine, page };

    StageHolder(const LaunchOptions& options, PetDesktop& desktop, StageMaker& maker, StageSession& session);
    ~StageHolder();
    StageHolder(const StageHolder&) = delete;
    StageHolder& operator=(const StageHolder&) = delete;

    // Every message of the stage.
    std::function<void(const StageMessage&)> onMessage;
    // The web page's process ended.
    std::function<void()> onTerminate;
    // A native stage was just put on the panels: the owner tells it the pet's state.
    std::function<void()> onAttached;
    // The native stage could not read the character: why, cleaned.
    std::function<void(const std::string& error)> onLoadError;
    // The web stage that was to take the native one's place could not be made.
    std::function<void()> onNoWeb;
    // The stage could not start and nothing can take its place.
    std::function<void()> onStuck;
    // Asked by the brain on every frame.
    std::function<bool()> reducedMotion;

    // Loads are held while this is above zero; one held back is owed.
    int loadsHeld = 0;
    bool loadOwed = false;
    void holdLoads() { ++loadsHeld; }
    // The last hold released makes the load owed meanwhile.
    void releaseLoads();

    static bool drawsNatively(const LaunchOptions& options);

    // Chooses and starts the one stage for the panels, the native one on `page`; `done` answers
    // whether a stage runs. The web stage keeps its files in `data`.
    void start(PetPanel& petPanel, PetPanel& stagePanel, const WorldRect& page, const std::filesystem::path& data,
               std::function<void(bool started)> done);
    // Loads the stage afresh, or owes the load while loads are held.
    void load();
    // The native stage's brain could not start: the web stage takes its place, where it may.
    void fallBackToWeb();
    // The activity tick's check at `now`, one of a series `every` seconds apart: a brain or a page
    // that keeps the pet waiting, or a page that froze.
    Stall stalled(double now, double every);
    void teardown();

    // The text rule: to the web stage, then to the brain, each when present.
    void send(std::string_view text);
    // Whether a stage hears texts.
    bool talks() const { return host_ || brain_; }
    // The native stage's page; it draws soon when the page changed and it draws no frames.
    void setPage(const WorldRect& page);
    void place(const WorldPlacement& placement);
    // The native stage in a window ticks with its frames.
    void linkFrames();
    // A native stage without its brain looks at the pointer itself.
    void aim(double x, double y);
    void show(PetState state, bool calm);

    DrawnStage* native() const { return native_.get(); }
    StageChannel* brain() const { return brain_.get(); }
    WebStage* web() const { return host_.get(); }
    bool fellBack() const { return fellBack_; }
    // The stage could not start and nothing could take its place: the pet waits for a retry.
    bool stuck() const { return stuck_; }

  private:
    std::optional<std::filesystem::path> root() const { return stageFolder(desktop_); }
    void linkBrain();
    void startWeb(std::function<void(bool)> done);
    void attach(std::unique_ptr<DrawnStage> native, const WorldRect& page);
    void attach(std::unique_ptr<WebStage> host);
    void loadNative();
    void becomeStuck();

    const LaunchOptions& options_;
    PetDesktop& desktop_;
    StageMaker& maker_;
    StageSession& session_;
    PetPanel* stagePanel_ = nullptr;
    std::optional<std::filesystem::path> data_;
    std::unique_ptr<WebStage> host_;
    std::unique_ptr<DrawnStage> native_;
    std::unique_ptr<StageChannel> brain_;
    bool fellBack_ = false;
    bool stuck_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pelorix
