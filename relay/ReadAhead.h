#pragma once
// The relay core's store when the reads of a pair's messages are made ahead of them, off the event
// loop (on the writer's thread, in order with the writes): while a message is handed to the core,
// what it reads of that pair is answered from the view read for it; everything else, and every
// read once the pair was written here, goes to the store itself.
#include "relaycore/RelayStore.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pelorix::relay {

class ReadAhead final : public RelayStore {
  public:
    explicit ReadAhead(RelayStore& store) : store_(store) {}

    // Counts the writes of pairs made here: a view read before one of them may miss it.
    std::uint64_t writes() const { return writes_; }
    // Answers the reads of `pair` from `view` until `forget`.
    void use(std::string pair, PairView view) {
        pair_ = std::move(pair);
        view_ = std::move(view);
        using_ = true;
    }
    void forget() { using_ = false; }

    bool addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) override {
        wrote();
        return store_.addPair(pair, skA, skB);
    }
    Read<StoredPair> pair(const std::string& pair) override {
        if (viewed(pair)) return view_.pair;
        return store_.pair(pair);
    }
    Outcome endPair(const std::string& pair, int member, const std::string& notice) override {
        wrote();
        return store_.endPair(pair, member, notice);
    }
    Outcome deletePair(const std::string& pair) override {
        wrote();
        return store_.deletePair(pair);
    }
    Added addItem(const std::string& pair, int to, const StoredItem& item) override {
        wrote();
        return store_.addItem(pair, to, item);
    }
    Read<std::vector<StoredItem>> items(const std::string& pair, int to) override {
        if (viewed(pair) && (to == 0 || to == 1)) return view_.items[to];
        return store_.items(pair, to);
    }
    Read<std::int64_t> itemCount(const std::string& pair, int to) override {
        if (viewed(pair) && (to == 0 || to == 1)) {
            const auto& items = view_.items[to];
            return {items.outcome, static_cast<std::int64_t>(items.value.size())};
        }
        return store_.itemCount(pair, to);
    }
    Read<bool> hasItem(const std::string& pair, int to, const std::string& id) override {
        if (viewed(pair) && (to == 0 || to == 1)) {
            const auto& items = view_.items[to];
            return {items.outcome, std::any_of(items.value.begin(), items.value.end(),
                                               [&](const StoredItem& kept) { return kept.id == id; })};
        }
        return store_.hasItem(pair, to, id);
    }
    Outcome removeItem(const std::string& pair, int to, const std::string& id) override {
        wrote();
        return store_.removeItem(pair, to, id);
    }
    Added addInvite(const std::string& signature, std::int64_t until) override {
        return store_.addInvite(signature, until);
    }
    Read<bool> inviteSpent(const std::string& signature) override { return store_.inviteSpent(signature); }
    Outcome forgetInvites(std::int64_t now) override { return store_.forgetInvites(now); }
    std::map<std::string, PairView> pairViews(const std::vector<std::string>& pairs) override {
        return store_.pairViews(pairs);
    }
    bool begin() override { return store_.begin(); }
    bool commit() override { return store_.commit(); }
    void rollback() override { store_.rollback(); }
    std::string lastError() const override {
        return using_ && !view_.error.empty() ? view_.error : store_.lastError();
    }

  private:
    bool viewed(const std::string& pair) const { return using_ && pair == pair_; }
    void wrote() {
        ++writes_;
        using_ = false;
    }

    RelayStore& store_;
    std::uint64_t writes_ = 0;
    bool using_ = false;
    std::string pair_;
    PairView view_;
};

} // namespace pelorix::relay
