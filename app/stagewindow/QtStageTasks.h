#pragma once
// The stage's tasks on the app's event loop: main-thread tasks are queued to the Qt event loop, slow
// ones run on a thread pool of their own. Destroying it waits for the slow ones that are running.
#include "native/StageTasks.h"

#include <memory>

namespace pelorix::native {

class QtStageTasks final : public StageTasks {
  public:
    // Made on the main thread, whose event loop runs the main-thread tasks.
    QtStageTasks();
    ~QtStageTasks() override;
    QtStageTasks(const QtStageTasks&) = delete;
    QtStageTasks& operator=(const QtStageTasks&) = delete;

    void toMain(Task task) override;
    void toBackground(Task task) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pelorix::native
