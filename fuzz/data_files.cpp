// Arbitrary bytes through every reader of a file in the data folder and of the launch arguments. No
// reader may crash; what one accepts must write back out, and what it writes must read again to the
// same value, so a file the application loaded is never lost at its next save.
#include "petlife/GrowthFile.h"
#include "petlife/NeedsFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"
#include "platform/Utf.h"
#include "storage/LaunchOptions.h"
#include "storage/ProfileStore.h"
#include "storage/UpdatePolicy.h"
#include "storage/VersionHistory.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace pelorix;

void require(bool condition) {
    if (!condition) std::abort();
}

// A value a file gave writes out, reads back, and writes out to the very same bytes again. The strict
// files keep every value exactly, so what was read is what reads back; a codec that rounds on writing
// (the need levels) reaches its fixed point after the first write.
template <class Decode, class Encode>
void roundTrip(std::string_view bytes, Decode decode, Encode encode, bool exact) {
    const auto value = decode(bytes);
    if (!value) return;
    const std::optional<std::string> written = encode(*value);
    require(written.has_value());
    const auto again = decode(*written);
    require(again.has_value());
    if (exact) require(*again == *value);
    require(encode(*again) == written);
}

void profile(std::string_view bytes) {
    const auto decoded = ProfileStore::decode(bytes);
    if (!decoded) return;
    require(decoded->version == 1 || decoded->version == ProfileStore::version);
    const std::string written = ProfileStore::encode(decoded->profile);
    const auto again = ProfileStore::decode(written);
    require(again.has_value());
    require(again->version == ProfileStore::version);
    require(again->profile == decoded->profile.sanitized());
    require(ProfileStore::encode(again->profile) == written);
}

void updateFeed(std::string_view bytes) {
    const auto newest = UpdatePolicy::newestInFeed(bytes);
    if (!newest) return;
    require(!newest->version.empty() && !newest->displayVersion.empty());
    require(!UpdatePolicy::isNewer(newest->version, newest->version));
    const auto offered = UpdatePolicy::available(newest, std::string("140"));
    require(!offered || *offered == newest->displayVersion);
}

// The bytes split at every NUL into an argument list, as the process would receive them.
void launchArguments(std::string_view bytes) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        arguments.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    const LaunchOptions options(arguments);
    require(LaunchOptions::isRunName(options.run));
    require(!options.character || LaunchOptions::isCharacterName(*options.character));
    require(options.petHeight >= 40 && options.petHeight <= 600);
    require(options.window >= 1 && options.window <= 600);
    require(options.settle >= 0 && options.settle <= 120);
    require(options.weatherLevel >= 1 && options.weatherLevel <= 3);
    require(!options.port || (*options.port >= 1024 && *options.port <= 65535));
    require(!options.walls || (*options.walls >= 1024 && *options.walls <= 65535));
    require(!options.states.empty());
    // A refused value is shown in the log: it must be clean text.
    for (const auto& problem : options.problems)
        require(Utf::isValidUtf8(problem) && problem.find('\n') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    roundTrip(bytes, NeedsFile::decode, NeedsFile::encode, false);
    roundTrip(bytes, GrowthFile::decode, GrowthFile::encode, true);
    roundTrip(bytes, TimeFile::decode, TimeFile::encode, true);
    roundTrip(bytes, PetMemory::decode, PetMemory::encode, true);
    profile(bytes);

    (void)VersionHistory::read(bytes, "en");
    (void)VersionHistory::read(bytes, "pt-BR");

    updateFeed(bytes);
    if (const auto key = UpdatePolicy::base64(bytes)) require(key->size() <= bytes.size());
    (void)UpdatePolicy::takesPart(false, true, std::string(bytes));

    launchArguments(bytes);
    return 0;
}
