#pragma once
// The fuzz input read as a script: bytes, byte runs and texts taken in order, zeros once it runs out,
// so every input, however short, is a whole script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace pelorix::fuzzing {

// A broken promise of the code under test: abort, which the fuzzer reports with the input.
inline void require(bool condition) {
    if (!condition) std::abort();
}

struct Input {
    using Bytes = std::vector<std::uint8_t>;
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
    bool more() const { return at < data.size(); }
    std::uint8_t byte() { return more() ? data[at++] : 0; }
    Bytes bytes(std::size_t count) {
        Bytes out;
        while (out.size() < count && more()) out.push_back(byte());
        return out;
    }
    std::string text(std::size_t count) {
        const Bytes raw = bytes(count);
        return std::string(raw.begin(), raw.end());
    }
};

} // namespace pelorix::fuzzing
