#include "shell/UpdateFeed.h"

#include "pairing/Wire.h"

namespace pelorix::UpdateFeed {

Read read(std::string_view feed, std::string_view signature, std::span<const std::uint8_t> publicKey) {
    if (feed.size() > largestFeed || signature.size() > largestSignature) return {};
    // One trailing line feed is how a text file ends; nothing else around the Base64 is taken.
    if (!signature.empty() && signature.back() == '\n') signature.remove_suffix(1);
    const auto bytes = UpdatePolicy::base64(signature);
    if (!bytes) return {};
    const auto* data = reinterpret_cast<const std::uint8_t*>(feed.data());
    if (!Wire::verify(publicKey, *bytes, std::span<const std::uint8_t>(data, feed.size()))) return {};
    return {Verdict::accepted, UpdatePolicy::newestInFeed(feed)};
}

bool isFeedAddress(std::string_view scheme, std::string_view host) {
    if (scheme == "https") return !host.empty();
    return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

} // namespace pelorix::UpdateFeed
