/*
 * Gathers submitted writes and pair reads in two queues that one thread drains in rounds. Each
 * round takes a bounded batch of writes, makes them in a single transaction and hands their
 * outcomes to done_, then reads the asked views together and hands them to viewed_. The mutex
 * guards the queues, the ending flag and the transaction count; the store is used on that thread
 * without it.
 */
#include "StoreWriter.h"

#include "platform/NumberText.h"

#include <algorithm>

namespace pelorix::relay {

RelayStore::Added perform(RelayStore& store, const Write& write) {
    using Added = RelayStore::Added;
    switch (write.kind) {
    case Write::Kind::addItem: return store.addItem(write.pair, write.to, write.item);
    case Write::Kind::removeItem:
        // An absent item counts as added too: it is already gone, so only a failed store call is a
        // failure.
        return store.removeItem(write.pair, write.to, write.item.id) == Outcome::failed ? Added::failed : Added::added;
    case Write::Kind::deletePair: return store.deletePair(write.pair) == Outcome::failed ? Added::failed : Added::added;
    case Write::Kind::forgetInvites: return store.forgetInvites(write.at) == Outcome::failed ? Added::failed : Added::added;
    case Write::Kind::addPair: return store.addPair(write.pair, write.sk[0], write.sk[1]) ? Added::added : Added::failed;
    case Write::Kind::endPair:
        switch (store.endPair(write.pair, write.to, write.notice)) {
        case Outcome::done: return Added::added;
        case Outcome::absent: return Added::duplicate;
        case Outcome::failed: return Added::failed;
        }
        return Added::failed;
    }
    return Added::failed;
}

// The thread starts in the initialiser list, which works only because thread_ is declared last:
// the members run() touches exist by then.
StoreWriter::StoreWriter(RelayStore& store, std::function<void(std::vector<Written>)> done,
                         std::function<void(const std::string&)> log, std::function<void(std::vector<Viewed>)> viewed)
    : store_(store), done_(std::move(done)), log_(std::move(log)), viewed_(std::move(viewed)),
      thread_([this] { run(); }) {}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StoreWriter::submit(Write write) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(write));
    }
    wake_.notify_one();
}

void StoreWriter::read(std::uint64_t ticket, std::string pair) {
    {
        std::lock_guard lock(mutex_);
        reads_.push_back({ticket, std::move(pair), {}});
    }
    wake_.notify_one();
}

std::uint64_t StoreWriter::transactions() const {
    std::lock_guard lock(mutex_);
    return transactions_;
}

void StoreWriter::run() {
    for (;;) {
        std::vector<Write> batch;
        std::vector<Viewed> reads;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !queue_.empty() || !reads_.empty(); });
            // Ending alone does not return: the wait then passes at once and rounds go on until
            // both queues are empty. With 1200 writes waiting, they take batches of 512, 512 and
            // 176.
            if (queue_.empty() && reads_.empty()) return;
            while (!queue_.empty() && batch.size() < batchLimit) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
            while (!reads_.empty() && reads.size() < readLimit) {
                reads.push_back(std::move(reads_.front()));
                reads_.pop_front();
            }
        }
        if (!batch.empty()) write(batch);
        // Read after the writes before them are durable, and answered after their outcomes: a view
        // never shows an item whose post may yet fail, and never misses one already answered.
        if (reads.empty()) continue;
        std::vector<std::string> pairs;
        pairs.reserve(reads.size());
        for (const Viewed& read : reads) pairs.push_back(read.pair);
        auto views = store_.pairViews(pairs);
        // Copied, not moved, so two reads of one pair in the same round both get its view.
        for (Viewed& read : reads) read.view = views[read.pair];
        if (viewed_) viewed_(std::move(reads));
    }
}

void StoreWriter::write(const std::vector<Write>& batch) {
    std::vector<Written> outcomes;
    outcomes.reserve(batch.size());
    const bool began = store_.begin();
    for (const Write& write : batch)
        outcomes.push_back({write.ticket, began ? perform(store_, write) : RelayStore::Added::failed});
    // One failed write does not stop the others or the commit, but after a failed commit nothing
    // in the batch counts as durable, so outcomes already noted as added must turn to failed.
    if (began && !store_.commit())
        for (auto& written : outcomes) written.outcome = RelayStore::Added::failed;
    {
        std::lock_guard lock(mutex_);
        ++transactions_;
    }
    const auto failed = std::count_if(outcomes.begin(), outcomes.end(),
                                      [](const Written& w) { return w.outcome == RelayStore::Added::failed; });
    if (failed > 0 && log_)
        log_("the store failed " + NumberText::integerText(failed) + " of " +
             NumberText::integerText(static_cast<std::int64_t>(outcomes.size())) + " writes (" + store_.lastError() + ")");
    // Called with the mutex released, so the callback may itself submit or read. Unlike log_ and
    // viewed_ it is called untested, so it must be set.
    done_(std::move(outcomes));
}

} // namespace pelorix::relay
