#pragma once
// Where the stage's work runs. Everything of the stage lives on the main thread; a slow step (reading
// and measuring a model) runs elsewhere and hands its result back with toMain. The app queues on its
// event loop and a thread pool; the tests queue by hand and run the queues when they choose.
#include <deque>
#include <functional>
#include <memory>

namespace pelorix::native {

class StageTasks {
  public:
    using Task = std::function<void()>;
    virtual ~StageTasks() = default;

    // Runs the task on the main thread after the current work; callable from any thread.
    virtual void toMain(Task task) = 0;
    // Runs the task off the main thread. It must touch nothing of the stage: it takes values and
    // hands values back through toMain.
    virtual void toBackground(Task task) = 0;
};

// Queues kept by hand: nothing runs until run() (everything, background first, until both are empty)
// or runMain() (only the main queue, one pass). For tests and tools that drive the stage step by step.
class ManualTasks final : public StageTasks {
  public:
    void toMain(Task task) override { main_.push_back(std::move(task)); }
    void toBackground(Task task) override { background_.push_back(std::move(task)); }

    // Runs queued tasks, new ones included, until none is left; answers how many ran.
    int run();
    // Runs the background tasks queued now, new ones included; the main queue waits.
    int runBackground();
    // Runs the main tasks queued before the call.
    int runMain();
    bool idle() const { return main_.empty() && background_.empty(); }
    std::size_t mainQueued() const { return main_.size(); }
    std::size_t backgroundQueued() const { return background_.size(); }

  private:
    std::deque<Task> main_;
    std::deque<Task> background_;
};

// A token that tasks hold weakly: the owner's destruction turns every task still queued for it into
// a no-op, which is how a stage or a link that goes away drops the results of its slow steps.
using Alive = std::shared_ptr<const bool>;
inline Alive makeAlive() { return std::make_shared<const bool>(true); }

} // namespace pelorix::native
