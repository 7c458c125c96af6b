// Arbitrary bytes as the plaintext of a frame or an opened post: the partner message reader answers
// a message, an ignored kind or a named refusal, never crashes; what it accepts it writes back to a
// text that reads as the same message, and what it shows is clean.
#include "pairing/PartnerMessage.h"
#include "platform/Unicode.h"
#include "platform/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void check(std::string_view bytes, bool kept) {
    const auto decoded = pelorix::PartnerMessage::decode(bytes, kept);
    if (const auto* invalid = std::get_if<pelorix::PartnerMessage::Invalid>(&decoded)) {
        require(!invalid->reason.empty());
        return;
    }
    const auto* message = std::get_if<pelorix::PartnerMessage>(&decoded);
    if (!message) return;
    for (const auto& [name, value] : message->fields()) {
        if (const auto shown = message->shown(name)) {
            require(pelorix::Utf::isValidUtf8(*shown));
            pelorix::Utf::forEachScalar(*shown, [](char32_t scalar, std::size_t, std::size_t) {
                const auto category = pelorix::Unicode::generalCategory(scalar);
                require(category != pelorix::Unicode::GeneralCategory::Cc &&
                        category != pelorix::Unicode::GeneralCategory::Cf);
            });
        }
    }
    // Written numbers may be longer than read ones ("1e9"), so only a text within the limit reads again.
    const std::string text = message->text();
    if (text.size() > (kept ? 1536u : 512u)) return;
    const auto again = pelorix::PartnerMessage::decode(std::string_view(text), kept);
    require(again == decoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes, false);
    check(bytes, true);
    return 0;
}
