#pragma once
// Where the user's files live, and how Delete Everything empties that folder: the user's files, the
// pairing folder and the identity keys go; what is still owed to a former partner and to the usage
// service, and what only serves the running process, stays.
#include "platform/Result.h"
#include "platform/AtomicFile.h"
#include "storage/KeyStore.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

namespace DataFolder {
inline constexpr std::string_view real = "data";
inline constexpr std::string_view isolated = "isolated";

// base/"data" for a normal run; base/"isolated"/run for a debug run with a valid run name, else absent.
std::optional<std::filesystem::path> resolve(const std::filesystem::path& base, bool debug,
                                             std::string_view run);
// Whether the folder is the normal data folder of that base or lies inside it.
bool isReal(const std::filesystem::path& folder, const std::filesystem::path& base);
// A path's lexically normal form without a trailing separator, as the platform standardizes paths.
std::string standardized(const std::filesystem::path& path);
} // namespace DataFolder

namespace DeleteEverything {

// The entries removed, in this order; the set-aside copies of any of them follow.
inline constexpr std::array<std::string_view, 10> names = {
    "profile.json",  "pet-memory.json", "pet-needs.json", "weather.json", "growth.json",
    "pet-time.json", "claims.json",     "keepsakes.json", "usage.json",   "pairing"};
// What follows an entry's name in the name of its set-aside copy.
inline constexpr std::string_view asideMark = ".corrupt-";
inline constexpr std::size_t largestUsageFile = 16384;

// What a delete needs of the pairing and usage modules, handed in by the application so that this
// module does not depend on them. An empty function counts as: no pair, no identity, nothing to
// keep, no forget requests.
struct Neighbours {
    // Whether a valid pair record is kept in the data folder.
    std::function<bool(const std::filesystem::path& folder)> hasPair;
    // Whether the store holds this installation's identity.
    std::function<bool(const SecretStore& keys)> hasIdentity;
    // Signs an unpair notice for the current pair and keeps it in the data folder; true when it
    // was kept or there is no pair, false when it could not be kept.
    std::function<bool(const std::filesystem::path& folder, const KeyStore& keys, std::int64_t atSeconds)>
        keepNotice;
    // Given the usage file's bytes (absent for an empty record: the file is missing, too large or
    // unreadable), the record of its pending forget requests encoded as JSON with sorted keys, or
    // absent when there is none; a failure when it could not be encoded.
    std::function<Result<std::optional<std::string>, StorageError>(std::optional<std::string_view> usage)>
        forgetOnly;
};

// Empties the data folder. Never stops half way: answers the items left, each naming a step that
// failed ("notice", the name of an entry not removed, "forget" or "keys"); empty when all went.
std::vector<std::string> run(const std::filesystem::path& folder, const KeyStore& keys,
                             std::int64_t nowSeconds, const Neighbours& neighbours);

} // namespace DeleteEverything

} // namespace pelorix
