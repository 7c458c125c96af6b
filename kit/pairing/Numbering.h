#pragma once
// The numbers of the acted messages this computer sends: a run of 8 random bytes in hex, a dot and
// a counter, unique for the sender.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pelorix {

class Numbering {
  public:
    // Absent unless exactly 8 bytes are given.
    static std::optional<Numbering> make(std::span<const std::uint8_t> run);

    // The next number, or absent for good once the counter reached 4294967295 (never issued).
    std::optional<std::string> next();

    const std::string& run() const { return run_; }
    std::uint32_t counter() const { return counter_; }
    // Where the counter stands; for restoring a numbering and for tests near its end.
    void setCounter(std::uint32_t counter) { counter_ = counter; }

  private:
    explicit Numbering(std::string run) : run_(std::move(run)) {}
    std::string run_;
    std::uint32_t counter_ = 0;
};

} // namespace pelorix
