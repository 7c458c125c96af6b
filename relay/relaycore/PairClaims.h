#pragma once
// Where the pairs of newly opened sockets live, found on a thread of its own with a connection of
// its own to the shared store: the event loop never waits for the database to place a socket, and
// the claims that pile up meanwhile (a crowd coming back after a process was lost) are made
// together, in one statement.
#include "RelayStore.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelorix::relay {

class PostgresStore;

class PairClaims {
  public:
    struct Claimed {
        std::string pair;
        Read<std::string> home; // failed when the store could not tell
    };
    // `done` is called on the claims' thread with every claim of a batch.
    PairClaims(std::unique_ptr<PostgresStore> store, std::string node, std::function<void(std::vector<Claimed>)> done);
    ~PairClaims();
    PairClaims(const PairClaims&) = delete;
    PairClaims& operator=(const PairClaims&) = delete;

    // Asks for the pair's process (its id in lowercase hex); answered through `done`.
    void claim(std::string pair);
    // Batches made so far (for the tests: many claims asked at once take few).
    std::uint64_t batches() const;

    // The most pairs claimed in one statement.
    static constexpr std::size_t batchLimit = 1000;

  private:
    void run();

    std::unique_ptr<PostgresStore> store_;
    std::string node_;
    std::function<void(std::vector<Claimed>)> done_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    bool ending_ = false;
    std::uint64_t batches_ = 0;
    std::thread thread_;
};

} // namespace pelorix::relay
