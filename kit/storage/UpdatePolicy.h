#pragma once
// The pure rules behind software updates: whether updates take part at all, where the application
// runs from, which of two builds is newer, and what a verified update feed offers.
#include "platform/RawEnum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::UpdatePolicy {

enum class Placement { installed, diskImage, translocated, elsewhere };

constexpr bool asksToMove(Placement placement) {
    return placement != Placement::installed;
}

// Standard Base64 with its padding, nothing else (no whitespace, no line breaks); absent otherwise.
std::optional<std::vector<std::uint8_t>> base64(std::string_view text);

// Whether updates run: never in a debug run or without the pet on the desktop, and only with a
// public signing key that is Base64 of exactly 32 bytes.
bool takesPart(bool debug, bool petOnDesktop, const std::optional<std::string>& publicKey);

// Where the application lies, from its path and the user's home folder.
Placement placement(std::string_view bundlePath, std::string_view home);

// Whether the first version text is greater than the second: runs of digits compared as numbers,
// everything else byte by byte.
bool isNewer(std::string_view version, std::string_view than);

// One update a feed offers: its build number and the version shown to the user.
struct Item {
    std::string version;
    std::string displayVersion;
    friend bool operator==(const Item&, const Item&) = default;
};

// The display version of an offered update newer than the running build (absent or not a text
// counts as "0"), or absent.
std::optional<std::string> available(const std::optional<Item>& item,
                                     const std::optional<std::string>& runningBuild);

// The newest item of a feed whose signature was already checked: {"items": [{"version": ...,
// "displayVersion": ...}, ...]}. Items that are not two non-empty texts are passed over; absent
// when none is left or the bytes are not such an object.
std::optional<Item> newestInFeed(std::string_view feed);

} // namespace pelorix::UpdatePolicy

PELORIX_RAW_NAMES(pelorix::UpdatePolicy::Placement, "installed", "diskImage", "translocated", "elsewhere");
