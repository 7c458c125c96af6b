#pragma once
// The relay's writes that need not hold its event loop: kept posts, their acknowledgements and
// forgotten pairs. They are made on a thread of their own, on a store object of their own; the
// writes that are waiting when the thread comes round are made in one transaction, so one wait for
// the disk serves them all, and each outcome is reported only once that transaction is durable.
#include "RelayStore.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelorix::relay {

// A write handed to the writer; `ticket` names it when its outcome comes back.
struct Write {
    enum class Kind { addItem, removeItem, deletePair, forgetInvites, addPair, endPair };
    Kind kind = Kind::addItem;
    std::uint64_t ticket = 0;
    std::string pair;
    int to = 0;          // endPair: the member that ended the pairing
    StoredItem item;     // removeItem uses only its id
    std::int64_t at = 0; // forgetInvites: the time in seconds
    Bytes sk[2];         // addPair: the members' signing keys
    std::string notice;  // endPair: what the other member is told
    friend bool operator==(const Write&, const Write&) = default;
};

// A write's outcome: for the writes other than addItem, `added` when it was made (or had nothing
// to do), and for endPair `duplicate` when the pair was not stored.
struct Written {
    std::uint64_t ticket = 0;
    RelayStore::Added outcome = RelayStore::Added::failed;
};

// A pair's view read for a message (`StoreWriter::read`), named by its ticket.
struct Viewed {
    std::uint64_t ticket = 0;
    std::string pair;
    PairView view;
};

// Makes one write on the store as it is (inside or outside a transaction).
RelayStore::Added perform(RelayStore& store, const Write& write);

class StoreWriter {
  public:
    // `done` is called on the writer's thread with the outcomes of each transaction, in the order
    // the writes were submitted; `log` (also on that thread) hears of failures.
    // `viewed` (also on that thread) hears the views asked with `read`: each after the outcomes
    // of the writes made before it was read, so what it shows is in step with them.
    StoreWriter(RelayStore& store, std::function<void(std::vector<Written>)> done,
                std::function<void(const std::string&)> log = {},
                std::function<void(std::vector<Viewed>)> viewed = {});
    // Makes what is still waiting, then ends the thread.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    void submit(Write write);
    // Reads a pair's view after the writes submitted before it (the views asked together are
    // read together); answered through `viewed`.
    void read(std::uint64_t ticket, std::string pair);
    // Transactions made so far.
    std::uint64_t transactions() const;

    static constexpr std::size_t batchLimit = 512;
    static constexpr std::size_t readLimit = 1000;

  private:
    void run();
    void write(const std::vector<Write>& batch);

    RelayStore& store_;
    std::function<void(std::vector<Written>)> done_;
    std::function<void(const std::string&)> log_;
    std::function<void(std::vector<Viewed>)> viewed_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Write> queue_;
    std::deque<Viewed> reads_;
    bool ending_ = false;
    std::uint64_t transactions_ = 0;
    std::thread thread_;
};

} // namespace pelorix::relay
