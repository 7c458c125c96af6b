// Arbitrary bytes through the stage inbox: whatever a stage sends, admission answers a typed message
// or counts a drop, never crashes, and what it hands on is clean.
#include "platform/Unicode.h"
#include "platform/Utf.h"
#include "protocol/BridgeCatalog.h"
#include "protocol/StageInbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void requireClean(std::string_view text, std::size_t limit) {
    require(pelorix::Utf::isValidUtf8(text));
    require(pelorix::Unicode::graphemeCount(text) <= limit);
    pelorix::Utf::forEachScalar(text, [](char32_t scalar, std::size_t, std::size_t) {
        const auto category = pelorix::Unicode::generalCategory(scalar);
        require(category != pelorix::Unicode::GeneralCategory::Cc &&
                category != pelorix::Unicode::GeneralCategory::Cf);
    });
}

void check(const pelorix::StageMessage& message) {
    require(pelorix::BridgeCatalog::toShell().contains(message.kind()));
    if (const auto* error = message.as<pelorix::StageMessage::Error>()) {
        requireClean(error->where, 40);
        requireClean(error->message, 200);
    }
    if (const auto* report = message.as<pelorix::StageMessage::Report>())
        for (const auto& [key, note] : report->report.notes)
            requireClean(note, 200);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pelorix::StageInbox inbox(pelorix::BridgeCatalog::capacity, pelorix::BridgeCatalog::ratePerSecond);
    double now = 100;

    // The whole input as one text, then each NUL-separated piece as a text of its own, the clock
    // moving a little between them so the buckets both run dry and refill.
    if (const auto message = inbox.accept(bytes, now)) check(*message);
    std::size_t start = 0;
    while (start <= bytes.size()) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        now += 0.003;
        if (const auto message = inbox.accept(bytes.substr(start, end - start), now)) check(*message);
        start = end + 1;
    }
    require(inbox.accepted() + inbox.dropped().total() >= 2);
    return 0;
}
