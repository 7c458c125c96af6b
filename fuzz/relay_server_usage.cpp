// Arbitrary texts as usage reports at the relay: the check never crashes, and a report it takes is
// exactly its entries written back in order, every count within its cap.
#include "FuzzInput.h"
#include "platform/NumberText.h"
#include "relaycore/UsageRoutes.h"
#include "usage/UsageCatalog.h"

#include <string>

using pelorix::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool install = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto entries = pelorix::relay::UsageRoutes::entries(text, install);
    if (!entries) return 0;
    std::string again;
    for (const auto& entry : *entries) {
        if (!again.empty()) again += ',';
        again += entry.name;
        again += '=';
        if (const auto cap = pelorix::UsageCatalog::max(entry.name)) {
            require(entry.value.empty() && entry.amount >= 1 && entry.amount <= *cap);
            pelorix::NumberText::appendInteger(again, entry.amount);
        } else {
            again += entry.value;
        }
    }
    require(again == text);
    return 0;
}
