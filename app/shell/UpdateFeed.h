#pragma once
// The signed update feed: the feed document (a JSON object whose "items" name versions) and a
// detached Ed25519 signature over its exact bytes, Base64 text in a file beside it ("<feed>.sig").
// A feed whose signature does not verify under the build's public key is refused whole.
#include "storage/UpdatePolicy.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pelorix::UpdateFeed {

inline constexpr std::size_t largestFeed = 256 * 1024;
inline constexpr std::size_t largestSignature = 512;
inline constexpr std::string_view signatureSuffix = ".sig";

enum class Verdict { accepted, refused };

struct Read {
    Verdict verdict = Verdict::refused;
    std::optional<UpdatePolicy::Item> newest; // only for an accepted feed
};

// The feed's newest item when the signature verifies; refused otherwise (a key that is not 32
// bytes, a signature that is not Base64 of 64 bytes, a feed or signature over its size).
Read read(std::string_view feed, std::string_view signature, std::span<const std::uint8_t> publicKey);

// Whether the feed may be fetched from this address: HTTPS, or plain HTTP to the loopback host
// only (a feed served by the developer on this machine).
bool isFeedAddress(std::string_view scheme, std::string_view host);

} // namespace pelorix::UpdateFeed
