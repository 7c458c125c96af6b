/*
 * Runs tasks queued by hand on the calling thread, each queue in the order it was filled.
 */
#include "native/StageTasks.h"

#include <utility>

namespace pelorix::native {

int ManualTasks::runBackground() {
    int ran = 0;
    while (!background_.empty()) {
        // The task leaves the queue before it runs, so it may queue others itself.
        Task task = std::move(background_.front());
        background_.pop_front();
        task();
        ++ran;
    }
    return ran;
}

int ManualTasks::runMain() {
    int ran = 0;
    // The count is taken once: tasks added during the pass wait for the next.
    for (std::size_t n = main_.size(); n > 0 && !main_.empty(); --n) {
        Task task = std::move(main_.front());
        main_.pop_front();
        task();
        ++ran;
    }
    return ran;
}

int ManualTasks::run() {
    int ran = 0;
    // A bound keeps a task that always queues another from spinning forever.
    for (int rounds = 0; rounds < 100000 && !idle(); ++rounds)
        ran += runBackground() + runMain();
    return ran;
}

} // namespace pelorix::native
