// The keepsake box and the outbox: their file readers given arbitrary bytes, and both values driven by
// a script of arriving gifts and letters (new, repeated, stale, with wild notes and ids) and the
// relay's answers. Nothing crashes; what a reader accepts is within its bounds, writes back to a text
// that reads as the same value, and shows only clean notes.
#include "pairing/KeptSeal.h"
#include "pairing/PartnerMessage.h"
#include "pairing/RelayMessage.h"
#include "pairing/WireBytes.h"
#include "platform/Unicode.h"
#include "platform/Utf.h"
#include "together/Keepsakes.h"
#include "together/Outbox.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace pelorix;
using fuzzing::Input;
using fuzzing::require;

void checkBox(const KeepsakeBox& box) {
    require(box.items().size() <= KeepsakeBox::maxKept);
    require(box.seen().size() <= KeepsakeBox::maxSeen);
    for (const auto& keepsake : box.items()) {
        require(Utf::isValidUtf8(keepsake.note));
        Utf::forEachScalar(keepsake.note, [](char32_t scalar, std::size_t, std::size_t) {
            const auto category = Unicode::generalCategory(scalar);
            require(category != Unicode::GeneralCategory::Cc && category != Unicode::GeneralCategory::Cf);
        });
        require(!box.muted() || keepsake.note.empty());
    }
    // What the box holds it can write, and reads back as itself.
    const auto text = box.encode();
    require(text.has_value());
    const auto again = KeepsakeBox::decode(*text);
    require(again.ok() && *again == box);
}

void checkOutbox(const Outbox& outbox) {
    require(outbox.entries().size() <= Outbox::maxWaiting);
    const auto text = outbox.encode();
    require(text.has_value());
    const auto again = Outbox::decode(*text);
    require(again.ok() && again->entries() == outbox.entries());
}

std::string noteOf(Input& in) {
    std::string note = in.text(in.byte() % 40);
    if (in.byte() < 30) note += "\u202E\u0007\xF0\x9F\x91\x8D\xCC\x81";
    return JSONText::quote(note);
}

// A gift, a letter or another kind, as the channel opens it from a post.
std::optional<PartnerMessage> arriving(Input& in, std::int64_t now) {
    const std::uint8_t kind = in.byte() % 4;
    const std::int64_t sent = std::max<std::int64_t>(0, now + (static_cast<std::int64_t>(in.byte()) - 128) * 30000);
    std::string text;
    if (kind == 0)
        text = std::string(R"({"t":"gift","item":")") + (in.byte() & 1 ? "yarn" : "teddy") + R"(","note":)" + noteOf(in) +
               R"(,"sent":)" + std::to_string(sent) + "}";
    else if (kind == 1)
        text = R"({"t":"letter","note":)" + noteOf(in) + R"(,"sent":)" + std::to_string(sent) + "}";
    else
        text = R"({"t":"emote","n":"aaaaaaaaaaaaaaaa.1","at":1,"emote":"wave"})";
    auto decoded = PartnerMessage::decode(text, kind < 2);
    if (auto* found = std::get_if<PartnerMessage>(&decoded)) return std::move(*found);
    return std::nullopt;
}

std::pair<std::string, std::string> post(Input& in) {
    std::vector<std::uint8_t> item(114 + in.byte() % 64, in.byte());
    item[0] = in.byte();
    std::string id = KeptSeal::id(item);
    if (in.byte() < 10) id = WireBytes::hex(in.bytes(16));
    return {id, RelayMessage::make("post", {{"item", item}})->text()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{{data, size}};
    const std::uint8_t mode = in.byte();
    if (mode < 100) {
        // The rest of the input as a file's text.
        const std::string_view text(reinterpret_cast<const char*>(data) + in.at, size - in.at);
        if (const auto box = KeepsakeBox::decode(text)) checkBox(*box);
        if (const auto outbox = Outbox::decode(text)) checkOutbox(*outbox);
        return 0;
    }
    KeepsakeBox box;
    Outbox outbox;
    std::int64_t now = 1700000000;
    int steps = 0;
    while (in.more() && steps++ < 300) {
        now += (static_cast<std::int64_t>(in.byte()) - 100) * 600;
        switch (in.byte() % 9) {
        case 0:
        case 1:
        case 2:
            if (const auto message = arriving(in, now)) {
                const std::string id = in.byte() < 240 ? WireBytes::hex(in.bytes(16)) : in.text(32);
                box.receive(id, *message, in.bytes(1 + in.byte() % 32), now);
            }
            break;
        case 3:
            box.openCarried();
            break;
        case 4:
            if (!box.items().empty()) box.remove(box.items()[in.byte() % box.items().size()].id);
            break;
        case 5:
            box.setMuted(in.byte() & 1);
            break;
        case 6: {
            const auto [id, text] = post(in);
            outbox.add(id, text, in.byte() & 1 ? Keepsake::Kind::gift : Keepsake::Kind::letter, now);
            break;
        }
        case 7:
            if (const auto entry = outbox.next(); entry && in.byte() < 128) outbox.posted(entry->id);
            break;
        default: {
            static const char* const limits[] = {"items_waiting", "frame_bytes", "member_rate", "member_items"};
            const std::uint8_t pick = in.byte() % 5;
            outbox.refused(pick < 4 ? std::optional<std::string>(limits[pick]) : std::nullopt);
            if (in.byte() < 40) outbox.socketClosed();
            break;
        }
        }
        require(!outbox.inFlight() || (!outbox.entries().empty() && outbox.entries().front().id == *outbox.inFlight()));
    }
    checkBox(box);
    checkOutbox(outbox);
    return 0;
}
