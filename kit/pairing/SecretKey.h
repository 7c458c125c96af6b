#pragma once
// A 32-byte secret (a private key, a chaining or cipher key) that wipes its bytes when it is dropped
// or overwritten, so no key outlives the value that owned it in memory.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace pelorix {

class SecretKey {
  public:
    static constexpr std::size_t size = 32;

    SecretKey() = default;
    explicit SecretKey(const std::array<std::uint8_t, size>& bytes) : bytes_(bytes) {}
    SecretKey(const SecretKey& other) = default;
    SecretKey& operator=(const SecretKey& other);
    ~SecretKey();

    // Absent unless exactly 32 bytes are given.
    static std::optional<SecretKey> from(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t, size> bytes() const { return bytes_; }
    std::span<std::uint8_t, size> bytes() { return bytes_; }

  private:
    std::array<std::uint8_t, size> bytes_{};
};

} // namespace pelorix
