/*
 * A single worker thread takes queued pairs in batches, asks the store for their homes and reports
 * them through done_. mutex_ guards queue_, ending_ and batches_; the store call and done_ run
 * with it released, so claim does not wait for either. After construction store_ is used by the
 * worker alone.
 */
#include "PairClaims.h"
#include "PostgresStore.h"

#include <set>

namespace pelorix::relay {

PairClaims::PairClaims(std::unique_ptr<PostgresStore> store, std::string node,
                       std::function<void(std::vector<Claimed>)> done)
    : store_(std::move(store)), node_(std::move(node)), done_(std::move(done)) {
    thread_ = std::thread([this] { run(); });
}

PairClaims::~PairClaims() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void PairClaims::claim(std::string pair) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(pair));
    }
    wake_.notify_one();
}

std::uint64_t PairClaims::batches() const {
    std::lock_guard lock(mutex_);
    return batches_;
}

void PairClaims::run() {
    for (;;) {
        std::set<std::string> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            // Ending wins over a filled queue: pairs still waiting get no answer.
            if (ending_) return;
            // The set merges a pair queued twice in one batch into one claim and one answer. 2500
            // different pairs waiting make batches of 1000, 1000 and 500.
            while (!queue_.empty() && batch.size() < batchLimit) {
                batch.insert(std::move(queue_.front()));
                queue_.pop_front();
            }
            ++batches_;
        }
        const std::vector<std::string> pairs(batch.begin(), batch.end());
        std::vector<Claimed> out;
        out.reserve(pairs.size());
        if (const auto homes = store_->claimPairs(pairs, node_); !homes.failed()) {
            for (const auto& pair : pairs) out.push_back({pair, {Outcome::done, homes.value.at(pair)}});
        } else {
            // One by one, so that whatever made the batch fail fails only its own claim.
            for (const auto& pair : pairs) out.push_back({pair, store_->claimPair(pair, node_)});
        }
        done_(std::move(out));
    }
}

} // namespace pelorix::relay
