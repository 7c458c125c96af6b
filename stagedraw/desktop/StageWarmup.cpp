#include "desktop/StageWarmup.h"

#include "core/FrameDescription.h"
#include "desktop/HeadlessSurface.h"
#include "native/NativeStage.h"
#include "native/StageTasks.h"

#include <algorithm>

namespace pelorix::native {

StageWarmup::StageWarmup(std::filesystem::path root, std::string character, double petHeight)
    : thread_([root = std::move(root), character = std::move(character), petHeight] {
          draw(root, character, petHeight);
      }) {}

StageWarmup::~StageWarmup() = default;

bool StageWarmup::draw(const std::filesystem::path& root, const std::string& character, double petHeight) {
    auto surface = HeadlessSurface::make();
    if (!surface) return false;
    ManualTasks tasks;
    // The pet's window is about twice the pet's height on a side; the code built does not depend on
    // the size, only on what is drawn.
    const double side = std::clamp(petHeight * 2, 64.0, 1024.0);
    NativeStage stage({side, side}, 1, tasks, [] { return 0.0; });
    stage.setSurface(std::move(*surface));
    bool loaded = false;
    stage.load(character, petHeight, root, [&loaded](NativeStage::Loaded outcome) {
        loaded = outcome == NativeStage::Loaded::loaded;
    });
    tasks.run();
    if (!loaded) return false;
    // Standing in the middle of the window, as the pet first shows, then read back as the window's
    // copy reads it: the scene's shaders and the smoothing pass's.
    FrameDescription standing;
    standing.dt = 1.0 / 30;
    standing.place = FrameDescription::Place(side / 2, side - 16, -1, petHeight, false);
    for (int i = 1; i <= 2; ++i) {
        stage.apply(standing);
        stage.draw(i / 30.0);
    }
    const bool drawn = stage.readBack(2 / 30.0).has_value();
    stage.teardown();
    return drawn;
}

} // namespace pelorix::native
