#pragma once
// The page has one thread: work for "elsewhere" runs on it too, a turn later, so that a slow step
// still leaves the page a frame between its parts.
#include "native/StageTasks.h"

#include <emscripten.h>

#include <deque>
#include <utility>

namespace pelorix::web {

class WebTasks final : public native::StageTasks {
  public:
    void toMain(Task task) override { queue(std::move(task)); }
    void toBackground(Task task) override { queue(std::move(task)); }

  private:
    void queue(Task task) {
        tasks_.push_back(std::move(task));
        if (owed_) return;
        owed_ = true;
        emscripten_async_call(&WebTasks::runAll, this, 0);
    }
    static void runAll(void* self) {
        auto* tasks = static_cast<WebTasks*>(self);
        tasks->owed_ = false;
        // Tasks queued while these run wait for the next turn.
        auto now = std::exchange(tasks->tasks_, {});
        for (auto& task : now)
            task();
    }

    std::deque<Task> tasks_;
    bool owed_ = false;
};

} // namespace pelorix::web
