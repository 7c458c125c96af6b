// The relay core fed a random sequence of what clients and the network can do: sockets opening at
// random or real paths, genuine and random authentications, random texts and frames, catalogue
// texts, invites and redemptions, closes and time passing. Nothing crashes, and the relay stays
// consistent: it only ever speaks catalogue texts, addresses only open sockets, never closes one
// twice, and forwards frames only between the two admitted members of a pair. Writes for the store's
// writer thread are made late, in order, sometimes failing.
#include "relaycore/RelayCore.h"

#include "pairing/Identity.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace pelorix;
using Bytes = std::vector<std::uint8_t>;

using fuzzing::Input;
using fuzzing::require;

// Both keys are made of repeated bytes, the agreement key from seed plus one. Seeds must therefore
// be two apart: 1 and 3 give bytes 1, 2 and 3, 4, so the identities share no key.
Identity fixedIdentity(std::uint8_t seed) {
    return Identity{SigningKey::fromSeed(Bytes(32, seed)).value(), AgreementKey::fromRaw(Bytes(32, seed + 1)).value()};
}

// A text passes if it decodes as the relay's on either channel, since the caller does not track
// which kind of path a socket opened.
bool relayText(const std::string& text) {
    for (const auto on : {RelayCatalog::Channel::room, RelayCatalog::Channel::pair})
        if (RelayMessage::decode(text, RelayCatalog::Sender::relay, on)) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Identity ids[2] = {fixedIdentity(1), fixedIdentity(3)};
    // The stored pair, the pair path and the signed layout must all use this one id, or the
    // authentications in case 1 would be for another pair.
    static const Bytes pair(16, 0x5A);
    Input in{std::span(data, size)};
    relay::MemoryStore store;
    store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk());
    std::uint64_t counter = 0;
    // Bytes come from a running counter so that an input replays identically: the first three are
    // 151 >> 3 = 18, 302 >> 3 = 37 and 453 >> 3 = 56. A later draw continues the sequence instead
    // of restarting it.
    relay::RelayCore core(store, relay::Settings{}, [&](std::size_t n) {
        Bytes out(n);
        for (auto& b : out) b = static_cast<std::uint8_t>(++counter * 151 >> 3);
        return out;
    });
    std::int64_t now = 1'700'000'000'000;
    // Sockets the core may still address. A number leaves on a Close effect or when the input
    // closes the socket in case 5.
    std::set<relay::Connection> open;
    std::set<relay::Connection> admitted;
    // Entries outlive their socket, which does no harm because connection numbers are never
    // reused.
    std::map<relay::Connection, Bytes> nonces;
    std::vector<Bytes> rooms;
    std::vector<Bytes> tokens;
    std::vector<relay::Write> writes; // waiting for the writer, which the input lets fall behind
    // Starts at 1 so that 0 is free to mean no connection in pick.
    relay::Connection next = 1;

    // Effects are checked in the order given, so a text after a Close to the same socket aborts,
    // and a member's ready must come before the first frame sent to it.
    const auto apply = [&](const relay::Effects& effects) {
        for (const auto& effect : effects) {
            if (const auto* text = std::get_if<relay::SendText>(&effect)) {
                require(open.contains(text->to));
                require(relayText(text->text));
                // A text that only the room channel accepts decodes to nothing here and changes
                // neither table.
                const auto m = RelayMessage::decode(text->text, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
                if (m && m->t() == "challenge") nonces[text->to] = *m->bytes("nonce");
                if (m && m->t() == "ready") admitted.insert(text->to);
            } else if (const auto* frame = std::get_if<relay::SendFrame>(&effect)) {
                require(admitted.contains(frame->to));
                require(frame->frame.size() <= RelayCatalog::maxFrameBytes);
            } else if (const auto* ping = std::get_if<relay::Ping>(&effect)) {
                require(open.contains(ping->to));
            } else if (const auto* close = std::get_if<relay::Close>(&effect)) {
                // erase returns 0 for a socket already gone, so a second Close aborts, as does one
                // for a socket the client closed first.
                require(open.erase(close->to) == 1);
                admitted.erase(close->to);
            } else if (const auto* write = std::get_if<relay::Write>(&effect)) {
                writes.push_back(*write);
            } else if (const auto* answer = std::get_if<relay::Answer>(&effect)) {
                require(answer->answer.status == 200 || RelayMessage::error(answer->answer.body).has_value());
            }
        }
    };
    // Draws from the numbers handed out so far, closed ones included, so the core also hears from
    // sockets it no longer has. With next at 4, a byte of 5 gives 1 + 5 % 3 = 3. An open socket
    // implies next is above 1, so the modulus is not zero.
    const auto pick = [&]() -> relay::Connection { return open.empty() ? 0 : 1 + in.byte() % (next - 1); };

    while (in.more()) {
        switch (in.byte() % 11) {
        case 0: { // a socket opens
            const relay::Connection c = next++;
            // Must precede core.opened, whose effects may already write to this socket or close
            // it.
            open.insert(c);
            std::string path;
            switch (in.byte() % 4) {
            case 0: path = RelayCatalog::pairPath(pair); break;
            case 1: path = rooms.empty() ? "/v1/room/" : RelayCatalog::roomPath(rooms[in.byte() % rooms.size()]); break;
            case 2: path = RelayCatalog::pairPath(in.bytes(16)); break;
            default: path = in.text(in.byte() % 80); break;
            }
            apply(core.opened(c, path, in.byte() % 2 ? "192.0.2.1" : "192.0.2.2", now));
            break;
        }
        case 1: { // a genuine authentication, by either member
            const relay::Connection c = pick();
            const Identity& id = ids[in.byte() % 2];
            const auto nonce = nonces.find(c);
            // Without a recorded challenge the signature covers 32 zero bytes, so authentications
            // that answer no challenge are tried too.
            const Bytes n = nonce == nonces.end() ? Bytes(32, 0) : nonce->second;
            apply(core.text(c, RelayMessage::make("auth", {{"v", std::int64_t{1}}, {"sk", id.sk()},
                                                           {"sig", *id.sign(Wire::authLayout(pair, n))}})
                                   ->text(),
                            now));
            break;
        }
        case 2: apply(core.text(pick(), in.text(in.byte() * 10), now)); break;
        case 3: {
            const relay::Connection c = pick();
            const std::size_t n = static_cast<std::size_t>(in.byte()) * 5;
            apply(core.frame(c, in.bytes(n), now));
            break;
        }
        case 4: { // a catalogue text of the client with fields from the input
            static const char* types[] = {"hello", "commit", "reveal", "confirm", "decline", "post", "got", "unpair", "seen"};
            const std::string t = types[in.byte() % 9];
            const relay::Connection c = pick();
            // The input supplies only what follows a known type: "n":1 after post gives
            // {"t":"post","n":1}. Empty input leaves a trailing comma and so a malformed text.
            std::string text = "{\"t\":\"" + t + "\"," + in.text(in.byte()) + "}";
            // Random bytes would hardly hit a real token, so about half the hellos carry one
            // issued earlier, once there is any.
            if (t == "hello" && !tokens.empty() && in.byte() % 2)
                text = RelayMessage::make("hello", {{"v", std::int64_t{1}}, {"token", tokens[in.byte() % tokens.size()]}})->text();
            apply(core.text(c, text, now));
            break;
        }
        case 5: {
            const relay::Connection c = pick();
            // Forgotten before the core is told, so any effect still aimed at this socket aborts
            // in apply.
            open.erase(c);
            admitted.erase(c);
            apply(core.closed(c, now));
            break;
        }
        case 6:
            now += static_cast<std::int64_t>(in.byte()) * 1000;
            apply(core.tick(now));
            break;
        case 7: { // an invite by a member, and its redemption
            const Identity& id = ids[in.byte() % 2];
            // The invite carries and signs seconds while the core's clock is in milliseconds:
            // 1'700'000'000'000 becomes 1'700'000'000. The same t must go into both the field and
            // the layout.
            const std::int64_t t = now / 1000;
            relay::Effects told;
            const auto invite = core.http(
                "/v1/invite",
                *RelayMessage::request("invite", {{"v", std::int64_t{1}}, {"sk", id.sk()}, {"t", t},
                                                  {"sig", *id.sign(Wire::inviteLayout(id.sk(), static_cast<std::uint64_t>(t)))}}),
                "192.0.2.1", now, told);
            apply(told);
            const auto fields = RelayMessage::response("invite", invite.body);
            // A refusal is a valid outcome and ends the step; only a 200 must have readable
            // fields.
            if (invite.status != 200) break;
            require(fields.has_value());
            rooms.push_back(std::get<Bytes>(fields->at("room")));
            tokens.push_back(std::get<Bytes>(fields->at("token")));
            const auto redeem = core.http("/v1/redeem",
                                          *RelayMessage::request("redeem", {{"v", std::int64_t{1}}, {"code", fields->at("code")}}),
                                          "192.0.2.1", now, told);
            apply(told);
            if (const auto redeemed = RelayMessage::response("redeem", redeem.body))
                tokens.push_back(std::get<Bytes>(redeemed->at("token")));
            break;
        }
        case 8: { // a request with a random body
            static const char* paths[] = {"/v1/invite", "/v1/redeem", "/v1/unpair", "/v1/weather"};
            relay::Effects told;
            const auto answer = core.http(paths[in.byte() % 4], in.text(in.byte() * 5), "192.0.2.3", now, told);
            apply(told);
            // An answer marked later is not judged here; Answer effects meet the same status rule
            // in apply.
            require(answer.later || answer.status == 200 || RelayMessage::error(answer.body).has_value());
            break;
        }
        case 9: { // the writer catches up, or the store fails under it
            store.failing = in.byte() % 8 == 0;
            // The queue is emptied first because apply may append new writes during the loop,
            // which would invalidate an iteration over it. Those wait for the next catch-up.
            const std::vector<relay::Write> due = std::exchange(writes, {});
            for (const auto& write : due) apply(core.written(write.ticket, relay::perform(store, write), now));
            // Reset so that a failure covers only this batch.
            store.failing = false;
            break;
        }
        default: core.pong(pick(), now); break;
        }
    }
    return 0;
}
