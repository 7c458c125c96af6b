#pragma once
// What to do with a stage that was lost (it reported "lost", its page process ended, or it stopped
// answering): load it again, or, when losses come too close together, pause it for good.
#include "platform/RawEnum.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelorix {

struct StageRecovery {
    enum class Action { reload, pause };

    // Losses inside the window that pause the stage, and the window in seconds.
    static constexpr std::size_t limit = 3;
    static constexpr double window = 60.0;

    // Times of the losses still inside the window, oldest first.
    std::vector<double> losses;
    // Once paused, only a fresh record starts the stage again.
    bool paused = false;
    std::int64_t reloads = 0;

    Action lost(double now);

    friend bool operator==(const StageRecovery&, const StageRecovery&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::StageRecovery::Action, "reload", "pause");
