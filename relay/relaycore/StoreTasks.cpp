/*
 * Runs database questions one at a time on a worker thread that ask() feeds through a queue, with
 * the mutex guarding the queue, the running count and the ending flag.
 */
#include "StoreTasks.h"
#include "PostgresStore.h"

namespace pelorix::relay {

StoreTasks::StoreTasks(std::unique_ptr<PostgresStore> store) : store_(std::move(store)) {
    thread_ = std::thread([this] { run(); });
}

StoreTasks::~StoreTasks() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StoreTasks::ask(Task task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

std::size_t StoreTasks::waiting() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void StoreTasks::run() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (ending_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
            running_ = 1;
        }
        // Run with the mutex released, so ask() and waiting() never wait on a slow task; running_
        // keeps it counted meanwhile.
        task(*store_);
        std::lock_guard lock(mutex_);
        running_ = 0;
    }
}

} // namespace pelorix::relay
