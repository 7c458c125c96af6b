// Arbitrary bytes through the relay catalogue's readers: as a socket text from either sender on
// every channel, as a route's answer and as a refusal body. Nothing crashes; whatever is read is
// written again and reads back as the same message, so the reader and writer agree.
#include "pairing/RelayMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace pelorix;

void require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto from : {RelayCatalog::Sender::client, RelayCatalog::Sender::relay}) {
        for (const auto on : {RelayCatalog::Channel::room, RelayCatalog::Channel::pair, RelayCatalog::Channel::any}) {
            const auto message = RelayMessage::decode(text, from, on);
            if (!message) continue;
            const std::string written = message->text();
            // Integers written with an exponent come back longer; within the type's bound the
            // written text reads as the same message.
            if (written.size() <= RelayCatalog::messages().at(message->t()).maxBytes)
                require(RelayMessage::decode(written, from, on) == message);
            require(RelayMessage::make(message->t(), message->fields()) == message);
        }
    }
    for (const auto& [route, shape] : RelayCatalog::http()) {
        const auto fields = RelayMessage::response(route, text);
        if (!fields) continue;
        require(fields->size() == shape.response.size());
        for (const auto& [name, type] : shape.response)
            require(RelayMessage::valid(type, fields->at(name)));
    }
    if (const auto error = RelayMessage::error(text)) {
        require(error->t() == "error");
        const std::string written = error->text();
        if (written.size() <= RelayCatalog::maxTextBytes)
            require(RelayMessage::decode(written, RelayCatalog::Sender::relay, RelayCatalog::Channel::any) == error);
    }
    return 0;
}
