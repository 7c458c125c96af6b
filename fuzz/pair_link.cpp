// The relay client with its pair channel fed a random sequence of what a relay and a partner can
// say: catalogue texts with random values, random texts and frames, genuine handshakes and sealed
// partner messages, replays, time passing, the socket opening and closing, and the owner's own
// calls. Nothing crashes, and the client stays consistent: no more than 33 refusals per socket, at
// most 8 held messages, a session only once admitted, and nothing but catalogue texts and frames
// within bounds ever sent.
#include "pairing/FrameCodec.h"
#include "pairing/RelayClient.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace pelorix;
using Bytes = std::vector<std::uint8_t>;

using fuzzing::Input;
using fuzzing::require;

// One seed makes both the signing and the agreement key. The fill value decides the whole
// identity, so a saved input replays with the same keys.
Identity fixedIdentity(std::uint8_t fill) {
    const Bytes seed(32, fill);
    return Identity{SigningKey::fromSeed(seed).value(), AgreementKey::fromRaw(seed).value()};
}

// Checks every call the client makes on its socket.
struct CheckedTransport : RelayTransport {
    // The transport exists before the client that takes it, so this is filled in afterwards. It
    // must be set before the client's first call, because send and ping read through it.
    RelayClient* client = nullptr;
    Bytes lastFrame;
    // The prefix takes 9 characters, which leaves 32 for the rest of the path.
    void open(const std::string& path) override { require(path.rfind("/v1/pair/", 0) == 0 && path.size() == 41); }
    void send(const std::string& text) override {
        require(client->state().kind == RelayClient::State::Kind::open);
        // Decoding as a client message on the pair channel rejects malformed texts as well as
        // valid ones that belong to another sender or channel.
        require(RelayMessage::decode(text, RelayCatalog::Sender::client, RelayCatalog::Channel::pair).has_value());
    }
    void send(const Bytes& frame) override {
        require(frame.size() <= FrameCodec::maxFrame);
        require(FrameCodec::peek(frame).ok());
        // Kept for the step in which the partner answers. It is empty until the client has sent a
        // frame.
        lastFrame = frame;
    }
    void ping() override { require(client->state().kind == RelayClient::State::Kind::open); }
    void close() override {}
};

const char* const templates[] = {
    R"({"t":"challenge","nonce":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})",
    R"({"t":"ready","here":true,"keep":4})",
    R"({"t":"ready","here":false})",
    R"({"t":"peer","here":true})",
    R"({"t":"peer","here":false})",
    R"({"t":"error","code":"rate_limited","retry":30})",
    R"({"t":"error","code":"pair_unknown"})",
    R"({"t":"error","code":"version_unsupported"})",
    R"({"t":"posted","id":"00112233445566778899aabbccddeeff"})",
    R"({"t":"seen"})",
};

PartnerMessage partnerMessage(Input& in, std::int64_t at) {
    const std::string n = "0001020304050607." + std::to_string(in.byte());
    // The offset runs from -64000 for byte 0 to 63500 for byte 255, so messages arrive both stale
    // and early. Early in a run this can fall below zero, hence the clamps to 0 below.
    const std::int64_t when = at + (static_cast<std::int64_t>(in.byte()) - 128) * 500;
    switch (in.byte() % 4) {
    case 0:
        return PartnerMessage::make("ping", {{"id", JSONText::Value{std::int64_t{in.byte()}}},
                                             {"at", JSONText::Value{std::max<std::int64_t>(when, 0)}}})
            .value();
    case 1:
        return PartnerMessage::make("pong", {{"id", JSONText::Value{std::int64_t{in.byte() % 4}}},
                                             {"at", JSONText::Value{std::max<std::int64_t>(when, 0)}}})
            .value();
    case 2:
        return PartnerMessage::make("status", {{"s", JSONText::Value{std::string("here")}}}).value();
    default:
        return PartnerMessage::make("emote", {{"n", JSONText::Value{n}},
                                              {"at", JSONText::Value{std::max<std::int64_t>(when, 0)}},
                                              {"emote", JSONText::Value{std::string("wave")}}})
            .value();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{std::span<const std::uint8_t>(data, size)};
    const Identity a = fixedIdentity(1);
    const Identity b = fixedIdentity(2);
    const Bytes pair(16, 0x5A);
    // The lowest bit of the first byte decides which side the client plays, so both roles get
    // covered.
    const bool roleA = (in.byte() & 1) != 0;
    const Identity& mine = roleA ? a : b;
    const Identity& theirs = roleA ? b : a;
    const PairRecord record{pair, roleA ? Wire::Role::a : Wire::Role::b, theirs.sk(), theirs.dk()};
    // The mirror image of the client's record: same pair, opposite role, and the client's public
    // keys in place of the partner's. Without this match no handshake could succeed.
    PairChannel partner(PairRecord{pair, roleA ? Wire::Role::b : Wire::Role::a, mine.sk(), mine.dk()}, theirs);
    // The partner hears that the relay is ready before any frame reaches it; its reset in the last
    // case below has to repeat this.
    partner.received(R"({"t":"ready","here":true})", Bytes(32, 9));

    CheckedTransport transport;
    ActedFilter filter(0);
    std::uint8_t counter = 0;
    // The client's random fraction comes from the input, from 0 to 1 inclusive. Each draw uses up
    // a byte, so it also shifts what the following steps read.
    RelayClient client(transport, PairChannel(record, mine), filter, [&] { return in.byte() / 255.0; },
                       [&](std::size_t n) { return Bytes(n, ++counter); });
    transport.client = &client;
    std::int64_t now = 1000;
    std::vector<Bytes> partnerFrames;

    // Each turn reads the time step first and then the action, so input is used up even by actions
    // that read nothing more, and the loop ends.
    while (in.more()) {
        // Time moves forward by 0 to 9435 and never back; a step of 0 lets several events share
        // one moment.
        now += in.byte() * 37;
        switch (in.byte() % 16) {
        case 0:
            client.start(now);
            break;
        case 1:
            client.opened(now);
            break;
        case 2:
            client.closed(now);
            break;
        case 3:
            client.received(templates[in.byte() % std::size(templates)], now);
            break;
        case 4:
            client.received(in.text(in.byte() * 4), now);
            break;
        case 5:
            client.receivedFrame(in.bytes(in.byte() * 3), now);
            break;
        // The last frame is not cleared afterwards, so choosing this twice in a row hands the
        // partner the same frame again. Of the partner's outputs, just the frames go back to the
        // client.
        case 6: {
            // The partner answers the last frame the client sent (a handshake opening or a message).
            for (const auto& output : partner.receivedFrame(transport.lastFrame, Bytes(32, 7)))
                if (const auto* frame = std::get_if<PairChannel::SendFrame>(&output)) client.receivedFrame(frame->frame, now);
            break;
        }
        case 7: {
            // Sealing may yield nothing, and then the step does nothing. A sealed frame is kept
            // before delivery so that a later step can replay it.
            if (auto frame = partner.seal(partnerMessage(in, now))) {
                partnerFrames.push_back(*frame);
                client.receivedFrame(*frame, now);
            }
            break;
        }
        case 8:
            // The list survives closed sockets and partner resets, so frames from earlier sessions
            // are replayed as well as recent ones.
            if (!partnerFrames.empty()) client.receivedFrame(partnerFrames[in.byte() % partnerFrames.size()], now);
            break;
        case 9:
            client.tick(now);
            break;
        case 10:
            client.pong(now);
            break;
        case 11:
            client.sendActed("emote", {{"emote", JSONText::Value{std::string("heart")}}}, now);
            break;
        case 12:
            client.wake(now);
            break;
        case 13:
            // The client must accept for posting whatever it has just sealed itself, in any state
            // it may be in.
            if (const auto sealed = client.seal("letter", {{"note", JSONText::Value{in.text(in.byte())}},
                                                           {"sent", JSONText::Value{std::int64_t{1}}}}))
                require(client.post(sealed->first));
            break;
        case 14:
            client.unpair(in.byte());
            break;
        // The client stops and the partner starts over, so a later handshake begins afresh on both
        // sides.
        default:
            client.stop();
            partner.reset();
            partner.received(R"({"t":"ready","here":true})", Bytes(32, 9));
            break;
        }
        // These checks run after every step, so a failure points to the action that caused it. The
        // count may be one past the limit, for the refusal that goes over it.
        require(client.invalidCount() <= RelayClient::invalidLimit + 1);
        require(client.held() <= RelayClient::heldMax);
        // Written as "if secure, then admitted": a channel that is not secure passes whatever its
        // admission state. The next line has the same form.
        require(!client.channel().isSecure() || client.channel().admitted());
        require(!client.isSecure() || client.state().kind == RelayClient::State::Kind::open);
        if (const auto wake = client.nextWake()) require(*wake >= 0);
    }
    return 0;
}
