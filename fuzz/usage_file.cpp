// Arbitrary bytes as "usage.json": the reader never fails, keeps every value within its bounds and
// only valid install numbers, and what it read, written and read again, is the same state.
#include "FuzzInput.h"
#include "usage/UsageState.h"

#include <string_view>

using pelorix::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const pelorix::UsageState state = pelorix::UsageFile::decode(bytes);
    require(state.counts.seconds >= 0 && state.counts.seconds <= pelorix::UsageCatalog::maxSeconds);
    for (const auto& [name, count] : state.counts.values) {
        const auto cap = pelorix::UsageCatalog::max(name);
        require(cap && name != "mins" && count >= 1 && count <= *cap);
    }
    require(!state.install || pelorix::UsageState::isInstall(state.install));
    require(state.forgets.size() <= pelorix::UsageState::maxForgets);
    for (const auto& number : state.forgets) require(pelorix::UsageState::isInstall(number));
    if (state.day) require(state.day->tries >= 0 && state.day->tries <= 3 && state.day->shown >= 0);
    const auto text = pelorix::UsageFile::encode(state);
    // A day key that is not UTF-8 cannot be written; every other state can.
    if (!text) return 0;
    require(pelorix::UsageFile::decode(*text) == state);
    return 0;
}
