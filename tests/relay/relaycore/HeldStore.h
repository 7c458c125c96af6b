/*
 * Wraps an in-memory store so that two threads can share it, and gives a test two switches: a gate
 * that makes addItem wait, and a flag that makes commit answer false. The other overrides take
 * mutex_ and pass their call on to inner, so these calls reach it one at a time. addItem goes
 * through the gate first and takes mutex_ only afterwards, so while an item write is held back the
 * rest of the store can still be read and written.
 */
#pragma once
// A store shared by the relay's threads (its event loop and its writer) whose item writes the test
// can hold back, and whose commits it can make fail.
#include "relaycore/RelayStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace pelorix::test {

class HeldStore final : public relay::RelayStore {
  public:
    // Calls made on inner directly do not take mutex_, so a test may use it that way only while no
    // other thread is in the store.
    relay::MemoryStore inner;
    void hold() {
        std::lock_guard lock(gate_);
        held_ = true;
    }
    void release() {
        {
            // held_ changes under gate_, so a waiter cannot test it and fall asleep between the
            // change and the notify.
            std::lock_guard lock(gate_);
            held_ = false;
        }
        open_.notify_all();
    }
    // Up while a thread is inside the gate; atomic, so a test can poll it without gate_.
    std::atomic<int> waiting = 0;

    bool addPair(const std::string& pair, const relay::Bytes& a, const relay::Bytes& b) override {
        std::lock_guard lock(mutex_);
        return inner.addPair(pair, a, b);
    }
    relay::Read<relay::StoredPair> pair(const std::string& pair) override {
        std::lock_guard lock(mutex_);
        return inner.pair(pair);
    }
    relay::Outcome endPair(const std::string& pair, int member, const std::string& notice) override {
        std::lock_guard lock(mutex_);
        return inner.endPair(pair, member, notice);
    }
    relay::Outcome deletePair(const std::string& pair) override {
        std::lock_guard lock(mutex_);
        return inner.deletePair(pair);
    }
    Added addItem(const std::string& pair, int to, const relay::StoredItem& item) override {
        {
            // Held at most 20 s, so a relay that waits for it on its one thread is seen failing, not hanging.
            std::unique_lock lock(gate_);
            ++waiting;
            // The condition is tested before sleeping, so an open gate costs no wait. Sleeping
            // gives gate_ up, which lets release() in; after the time limit the write goes on with
            // held_ still true.
            open_.wait_for(lock, std::chrono::seconds(20), [this] { return !held_; });
            --waiting;
        }
        std::lock_guard lock(mutex_);
        return inner.addItem(pair, to, item);
    }
    relay::Read<std::vector<relay::StoredItem>> items(const std::string& pair, int to) override {
        std::lock_guard lock(mutex_);
        return inner.items(pair, to);
    }
    relay::Read<std::int64_t> itemCount(const std::string& pair, int to) override {
        std::lock_guard lock(mutex_);
        return inner.itemCount(pair, to);
    }
    relay::Read<bool> hasItem(const std::string& pair, int to, const std::string& id) override {
        std::lock_guard lock(mutex_);
        return inner.hasItem(pair, to, id);
    }
    relay::Outcome removeItem(const std::string& pair, int to, const std::string& id) override {
        std::lock_guard lock(mutex_);
        return inner.removeItem(pair, to, id);
    }
    Added addInvite(const std::string& signature, std::int64_t until) override {
        std::lock_guard lock(mutex_);
        return inner.addInvite(signature, until);
    }
    relay::Read<bool> inviteSpent(const std::string& signature) override {
        std::lock_guard lock(mutex_);
        return inner.inviteSpent(signature);
    }
    relay::Outcome forgetInvites(std::int64_t now) override {
        std::lock_guard lock(mutex_);
        return inner.forgetInvites(now);
    }
    // A transaction that cannot be made durable.
    std::atomic<bool> failCommit = false;
    // Leaves inner alone: writes passed on before have already reached it, whatever this answers.
    bool commit() override { return !failCommit; }

  private:
    std::mutex mutex_;
    std::mutex gate_;
    std::condition_variable open_;
    bool held_ = false;
};

} // namespace pelorix::test
