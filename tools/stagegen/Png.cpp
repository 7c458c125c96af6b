/*
 * Builds a complete PNG in memory by appending to byte buffers. The scanlines are laid out first,
 * then wrapped in a zlib stream, and that stream goes between the header and end chunks. The
 * helpers write at the end of the buffer they are given, so the order of calls is the order of
 * bytes in the file.
 */
#include "Png.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pelorix::stagegen {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void bigEndian(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// The length counts data alone, but the checksum covers type and data together, so the two are
// joined in body first. Empty data still yields 12 bytes: length, type and checksum.
void chunk(Bytes& out, std::string_view type, const Bytes& data) {
    bigEndian(out, std::uint32_t(data.size()));
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    bigEndian(out, crc32(body.data(), body.size()));
}

} // namespace

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
    Bytes raw;
    raw.reserve(std::size_t(height) * (std::size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        // Filter byte 0 opens each scanline, so a 2 × 2 image gives 2 × (6 + 1) = 14 raw bytes.
        raw.push_back(0);
        const auto row = rgb.begin() + long(y) * width * 3;
        raw.insert(raw.end(), row, row + long(width) * 3);
    }
    Bytes z{0x78, 0x01};
    // The Adler-32 sums of the raw bytes, reduced at each step so that both fit the 16-bit halves
    // joined below.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length has 16 bits, so 70000 raw bytes become blocks of 65535 and 4465.
    // Empty input still gets one block of length 0, because the stream must hold a block marked
    // last.
    for (std::size_t at = 0; at < raw.size() || raw.empty();) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(std::uint8_t(n & 0xFF));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n & 0xFF));
        z.push_back(std::uint8_t((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (last) break;
    }
    bigEndian(z, (b << 16) | a);

    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    bigEndian(header, std::uint32_t(width));
    bigEndian(header, std::uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

} // namespace pelorix::stagegen
