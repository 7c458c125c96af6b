#pragma once
// The shared store's questions that are no pair's message and no claim: which processes are alive,
// which process a pairing room, an invite code or a pair's requests go to. They are asked on a
// thread of their own, with a connection of their own, one after another in the order asked: the
// event loop never waits for the database for them, and a database that stops answering holds up
// only the questions, never the frames of the pairs already on the link.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace pelorix::relay {

class PostgresStore;

class StoreTasks {
  public:
    using Task = std::function<void(PostgresStore&)>;
    explicit StoreTasks(std::unique_ptr<PostgresStore> store);
    // Ends the thread once the task under way is done; those still waiting are dropped with their
    // askers.
    ~StoreTasks();
    StoreTasks(const StoreTasks&) = delete;
    StoreTasks& operator=(const StoreTasks&) = delete;

    // Runs the task on the thread, after those asked before it; it tells its own asker.
    void ask(Task task);
    // Tasks asked and not yet done.
    std::size_t waiting() const;

  private:
    void run();

    std::unique_ptr<PostgresStore> store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::size_t running_ = 0;
    bool ending_ = false;
    std::thread thread_;
};

} // namespace pelorix::relay
