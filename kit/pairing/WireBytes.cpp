/*
 * Converts between raw bytes and the text forms used in messages and files, and compares byte
 * strings. The decoders take the expected byte count and accept only the one spelling that the
 * matching encoder produces, so equal bytes always mean equal text. Wrong lengths and foreign
 * characters give an absent result, never a partial one.
 */
#include "pairing/WireBytes.h"

#include <array>

namespace pelorix::WireBytes {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kHexDigits = "0123456789abcdef";
// Real values end at 63, so this marker cannot be mistaken for one.
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> makeReverse() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kNotInAlphabet;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}
constexpr auto kReverse = makeReverse();

// Upper-case digits are refused, which keeps hex text comparable as plain strings.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string base64url(std::span<const std::uint8_t> bytes) {
    std::string out;
    // This is 4n/3 rounded up, the length without padding: 16 bytes need 22 characters and 32
    // bytes need 43.
    out.reserve((4 * bytes.size() + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += kAlphabet[b2 & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left over gives two characters, the second padded with four zero bits; two bytes
    // give three characters, the last padded with two. No '=' is added.
    if (rest == 1) {
        const unsigned b0 = bytes[i];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[(b0 & 3) << 4];
    } else if (rest == 2) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[(b1 & 15) << 2];
    }
    return out;
}

std::optional<Bytes> fromBase64url(std::string_view text, std::int64_t count) {
    if (count < 0) return std::nullopt;
    // Every byte needs at least one character, so a count beyond the text's length cannot fit; the
    // check also keeps the length arithmetic below from overflowing.
    if (static_cast<std::uint64_t>(count) > text.size()) return std::nullopt;
    const auto n = static_cast<std::size_t>(count);
    // Only the exact unpadded length passes.
    if (text.size() != (4 * n + 2) / 3) return std::nullopt;
    Bytes out;
    out.reserve(n);
    std::uint32_t accumulator = 0;
    int pending = 0;
    for (const char c : text) {
        const std::uint8_t value = kReverse[static_cast<unsigned char>(c)];
        if (value == kNotInAlphabet) return std::nullopt;
        accumulator = (accumulator << 6) | value;
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out.push_back(static_cast<std::uint8_t>((accumulator >> pending) & 0xFF));
        }
        // Drops the bits already written out and keeps at most six pending ones, so the
        // accumulator never outgrows 32 bits.
        accumulator &= (1u << pending) - 1;
    }
    // With a count of 1, "AQ" decodes to the byte 1 with nothing left over, while "AR" gives the
    // same byte but leaves a 1 bit and is refused.
    if (accumulator != 0) return std::nullopt; // leftover bits must be zero: one text per byte string
    if (out.size() != n) return std::nullopt;
    return out;
}

std::string hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

std::optional<Bytes> fromHex(std::string_view text, std::int64_t count) {
    if (count < 0) return std::nullopt;
    // Comparing with half the length first keeps the doubling from overflowing. The second test
    // also catches odd lengths: three characters with a count of 1 fail because 3 is not 2.
    if (static_cast<std::uint64_t>(count) > text.size() / 2 ||
        text.size() != 2 * static_cast<std::size_t>(count))
        return std::nullopt;
    Bytes out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return out;
}

Bytes u64be(std::uint64_t value) {
    Bytes out(8);
    // The shift runs from 56 down to 0, so the result does not depend on the machine's byte order;
    // 258 ends in the bytes 1 and 2.
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (56 - 8 * i)) & 0xFF);
    return out;
}

// Collects the differing bits of all positions, so the time taken does not show where the first
// difference lies. Unequal lengths return at once, and two empty spans are equal.
bool equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size()) return false;
    // The volatile accumulator keeps the compiler from turning the loop into a search that stops at
    // the first difference.
    volatile std::uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference = static_cast<std::uint8_t>(difference | (a[i] ^ b[i]));
    return difference == 0;
}

} // namespace pelorix::WireBytes
