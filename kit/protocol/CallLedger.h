#pragma once
// The web stage receives every shell text through an asynchronous call into its page. The ledger
// keeps account of the calls still open, so that a page that stops answering can neither pile up
// calls without end nor go unnoticed.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace pelorix {

class CallLedger {
  public:
    // The most calls open at once; the next one is refused and its text dropped unsent.
    static constexpr std::size_t limit = 32;
    // An open call this old (seconds) means the page is frozen.
    static constexpr double frozenAfter = 5.0;

    CallLedger() = default;

    // A number for the call about to start, or absent when too many calls are open.
    std::optional<std::uint64_t> begin(double now);
    // The call finished, with or without an error. Numbers of an earlier page find nothing.
    void end(std::uint64_t call);
    // Seconds since the earliest open call began; absent when none is open.
    std::optional<double> oldestAge(double now) const;
    bool frozen(double now) const;
    // A new page load: the old page's calls are lost with it. Numbering goes on.
    void clear() { open_.clear(); }

    std::size_t count() const { return open_.size(); }
    std::int64_t refused() const { return refused_; }

    friend bool operator==(const CallLedger&, const CallLedger&) = default;

  private:
    std::map<std::uint64_t, double> open_;
    std::uint64_t next_ = 0;
    std::int64_t refused_ = 0;
};

} // namespace pelorix
