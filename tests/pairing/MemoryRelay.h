/*
 * Stands in for the network between two clients. In the room, a side's text goes through
 * roomText(), the answers wait in roomOut, and deliverRoom() hands them to the pairing windows;
 * finishRoom() then stores the pair id and both signing keys. The link half needs those before
 * text() can admit a side. There MemoryTransport passes a RelayClient's calls to connect(), text()
 * and frame(), and deliverOne() or pump() feed the queued answers back. The relay only queues and
 * does not call a client itself, so a client is not re-entered from its own send.
 */
#pragma once
// A relay in memory for two computers: one pairing room and the paired link of the pair it makes.
// It speaks the relay catalogue as a relay would (roles, forwarding, the pair id, challenges,
// admission, presence, kept items, unpairing) and queues what it says to each side, so that a test
// drives both sides step by step without sockets or threads. Hooks let a test change what the
// relay forwards, to play a relay or partner that misbehaves.
#include "pairing/KeptSeal.h"
#include "pairing/PairingWindow.h"
#include "pairing/RelayClient.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelorix::test {

// Sides are numbered 0 and 1, and 1 - side is the partner. The number is fixed by the test, while
// the roles a and b follow the order of the hellos, so side 0 need not be role a.
class MemoryRelay {
  public:
    using Bytes = std::vector<std::uint8_t>;
    // Announced to a client as `keep` when it is admitted. The relay does not count its stored
    // posts against it.
    static constexpr std::int64_t capacity = 8;

    // What the relay says to one side's socket.
    struct Opened {};
    struct Text {
        std::string text;
    };
    struct Frame {
        Bytes frame;
    };
    // Queued by the transport's ping(), so a pong waits its turn behind texts and frames that came
    // earlier.
    struct Pong {};
    struct Closed {};
    using Delivery = std::variant<Opened, Text, Frame, Pong, Closed>;

    // ---- the pairing room ----
    Bytes room = Bytes(32, 0xA0);
    // They differ by side, so a hello with the partner's token closes the room.
    Bytes tokens[2] = {Bytes(32, 0xB0), Bytes(32, 0xB1)};
    std::string code = "7K3M9QXR";
    std::deque<Delivery> roomOut[2];
    // Changes a text the room forwards to a side (return it unchanged to forward as is).
    std::function<std::string(int to, std::string text)> roomHook;

    void roomOpen(int side) { roomOut[side].push_back(Opened{}); }

    // Fields are dereferenced without a test, which counts on decode() having refused a message
    // that lacks them. A text that does not decode closes the room for both sides.
    void roomText(int side, const std::string& text) {
        const auto message =
            RelayMessage::decode(text, RelayCatalog::Sender::client, RelayCatalog::Channel::room);
        if (!message) return closeRoom("interrupted");
        const std::string& t = message->t();
        Member& me = members_[side];
        if (t == "hello") {
            if (message->bytes("token") != tokens[side]) return closeRoom("interrupted");
            // The first hello gets role a, the second role b. If side 1 speaks first, side 1 is a
            // and side 0 is b.
            me.role = next_++ == 0 ? Wire::Role::a : Wire::Role::b;
            // Welcome waits for the second hello, so neither side commits before both are present.
            if (next_ == 2)
                for (int s = 0; s < 2; ++s)
                    sayInRoom(
                        s, RelayMessage::make("welcome", {{"role", std::string(rawValue(*members_[s].role))},
                                                          {"expires", std::int64_t{600}}})
                               ->text());
        } else if (t == "commit") {
            // The random value r stays empty here and is filled by the reveal, which the
            // commitment c must precede.
            me.side = Wire::Side{*message->bytes("sk"), *message->bytes("dk"), {}, *message->bytes("c")};
            sayInRoom(1 - side, RelayMessage::make("peer.commit",
                                                   {{"sk", me.side.sk}, {"dk", me.side.dk}, {"c", me.side.c}})
                                    ->text());
        } else if (t == "reveal") {
            me.side.r = *message->bytes("r");
            sayInRoom(1 - side, RelayMessage::make("peer.reveal", {{"r", me.side.r}})->text());
        } else if (t == "confirm") {
            me.sig = message->bytes("sig");
            // Signatures may arrive in either order; the second one triggers the check of both.
            if (members_[0].sig && members_[1].sig) finishRoom();
        } else if (t == "decline") {
            closeRoom("declined");
        }
    }

    // ---- the paired link ----
    std::optional<Bytes> pair;
    // Signing keys by side, written by finishRoom(). Auth and unpair signatures are checked
    // against these, not against a key the message brings.
    Bytes sk[2];
    std::deque<Delivery> out[2];
    // Changes or swallows a frame forwarded to a side.
    std::function<std::optional<Bytes>(int to, Bytes frame)> frameHook;
    // Counts frames actually queued for the receiver: one swallowed by frameHook or sent while a
    // side is not admitted is left out.
    std::int64_t framesForwarded = 0;

    void connect(int side) {
        Link& link = links_[side];
        // A reconnect starts from an empty link, so the side must authenticate again even if it
        // was admitted before.
        link = Link{};
        link.connected = true;
        // Each connection gets its own nonce, 32 bytes of 0xC1 for the first, 0xC2 for the second.
        // An auth signature made for an earlier connection therefore no longer verifies.
        link.nonce = Bytes(32, static_cast<std::uint8_t>(0xC0 + ++nonces_));
        out[side].push_back(Opened{});
        say(side, RelayMessage::make("challenge", {{"nonce", link.nonce}})->text());
    }

    // Ends the link without telling the side itself; the Closed delivery comes from
    // MemoryTransport::close(). Kept posts and a waiting unpair notice live outside the link and
    // survive.
    void disconnect(int side) {
        Link& link = links_[side];
        if (!link.connected) return;
        // Read before the reset, because the partner is told only about a side it could have seen
        // as present.
        const bool wasAdmitted = link.admitted;
        link = Link{};
        if (wasAdmitted && links_[1 - side].admitted) say(1 - side, R"({"t":"peer","here":false})");
    }

    void text(int side, const std::string& text) {
        const auto message =
            RelayMessage::decode(text, RelayCatalog::Sender::client, RelayCatalog::Channel::pair);
        Link& link = links_[side];
        if (!message || !link.connected) return;
        const std::string& t = message->t();
        if (t == "auth") {
            // Admission needs a finished pairing, a signature over the pair id and this
            // connection's nonce, and the key registered for this side. A refusal leaves the
            // connection open and not admitted.
            if (!pair ||
                !Wire::verify(sk[side], *message->bytes("sig"), Wire::authLayout(*pair, link.nonce)) ||
                message->bytes("sk") != sk[side]) {
                say(side, R"({"t":"error","code":"pair_unknown"})");
                return;
            }
            link.admitted = true;
            const bool here = links_[1 - side].admitted;
            // Ready goes out before the kept posts, so the client knows it is admitted when the
            // first item arrives.
            say(side, RelayMessage::make("ready", {{"here", here}, {"keep", capacity}})->text());
            if (here) say(1 - side, R"({"t":"peer","here":true})");
            deliverKept(side);
        } else if (!link.admitted) {
            // Before admission everything except auth is dropped without an answer.
            return;
        } else if (t == "post") {
            const Bytes item = *message->bytes("item");
            const std::string id = KeptSeal::id(item);
            // Stored under the receiver's number. If side 0 posts, the item lies in kept_[1] until
            // side 1 acknowledges it.
            kept_[1 - side].push_back({id, item});
            say(side, RelayMessage::make("posted", {{"id", *WireBytes::fromHex(id, 16)}})->text());
            // The whole waiting list is sent, not just the new post: if x is still unacknowledged
            // when y arrives, the partner gets x again and then y.
            if (links_[1 - side].admitted) deliverKept(1 - side);
        } else if (t == "got") {
            const std::string id = WireBytes::hex(*message->bytes("id"));
            // A side can remove only posts addressed to itself. An unknown id removes nothing but
            // still counts as acknowledged.
            std::erase_if(kept_[side], [&](const auto& entry) { return entry.first == id; });
            ++acknowledged;
        } else if (t == "unpair") {
            const auto at = *message->integer("at");
            const Bytes sig = *message->bytes("sig");
            if (!Wire::verify(sk[side], sig, Wire::unpairLayout(*pair, static_cast<std::uint64_t>(at))))
                return;
            // The notice carries the sender's signature along, and stays stored until the partner
            // answers seen.
            unpaired_[1 - side] =
                RelayMessage::make("unpaired", {{"pair", *pair}, {"at", at}, {"sig", sig}})->text();
            // Being connected is enough here. A partner not yet admitted gets the notice now and
            // once more after auth, since its seen would be dropped until then.
            if (links_[1 - side].connected) say(1 - side, *unpaired_[1 - side]);
        } else if (t == "seen") {
            unpaired_[side].reset();
        }
    }

    void frame(int side, const Bytes& bytes) {
        // Frames are live traffic: unless both sides are admitted they are dropped, not kept for
        // later as posts are.
        if (!links_[side].admitted || !links_[1 - side].admitted) return;
        std::optional<Bytes> forwarded = bytes;
        if (frameHook) forwarded = frameHook(1 - side, bytes);
        if (!forwarded) return;
        ++framesForwarded;
        out[1 - side].push_back(Frame{*forwarded});
    }

    // Posts waiting for this side, that is, those the partner sent.
    std::size_t keptFor(int side) const { return kept_[side].size(); }
    int acknowledged = 0;

  private:
    // Fills up as the room proceeds: role at hello, keys and commitment at commit, r at reveal,
    // sig at confirm.
    struct Member {
        std::optional<Wire::Role> role;
        Wire::Side side;
        std::optional<Bytes> sig;
    };
    // `admitted` is set only on a connected link and is cleared with it, because the struct is
    // replaced as a whole.
    struct Link {
        bool connected = false;
        bool admitted = false;
        Bytes nonce;
    };

    // Every room text passes here, so roomHook can also alter welcome, paired and closed.
    void sayInRoom(int side, std::string text) {
        if (roomHook) text = roomHook(side, std::move(text));
        roomOut[side].push_back(Text{std::move(text)});
    }
    void say(int side, std::string text) { out[side].push_back(Text{std::move(text)}); }

    void closeRoom(const std::string& reason) {
        for (int s = 0; s < 2; ++s)
            sayInRoom(s, RelayMessage::make("closed", {{"reason", reason}})->text());
    }

    void finishRoom() {
        // The transcript puts role a first, whatever the side numbers. If side 1 said hello first,
        // a is 1 and sideA is members_[1].
        const int a = members_[0].role == Wire::Role::a ? 0 : 1;
        const Wire::Side& sideA = members_[a].side;
        const Wire::Side& sideB = members_[1 - a].side;
        const Bytes transcript = Wire::transcriptHash(sideA, sideB);
        // Both signatures are checked before anything is stored, so a bad one leaves `pair` absent
        // and the link half closed to auth.
        for (int s = 0; s < 2; ++s)
            if (!Wire::verify(members_[s].side.sk, *members_[s].sig, Wire::confirmLayout(transcript)))
                return closeRoom("bad_signature");
        pair = Wire::pairId(transcript);
        for (int s = 0; s < 2; ++s) {
            sk[s] = members_[s].side.sk;
            // Each side receives the partner's signature, not its own.
            sayInRoom(s,
                      RelayMessage::make("paired", {{"pair", *pair}, {"sig", *members_[1 - s].sig}})->text());
        }
    }

    // Sends the waiting posts in the order they were posted, then the unpair notice. Nothing is
    // removed here; that takes got or seen.
    void deliverKept(int side) {
        for (const auto& [id, item] : kept_[side])
            say(side,
                RelayMessage::make("item", {{"id", *WireBytes::fromHex(id, 16)}, {"item", item}})->text());
        if (unpaired_[side]) say(side, *unpaired_[side]);
    }

    Member members_[2];
    int next_ = 0;
    Link links_[2];
    int nonces_ = 0;
    // By receiving side: the id as hex and the sealed item.
    std::vector<std::pair<std::string, Bytes>> kept_[2];
    std::optional<std::string> unpaired_[2];
};

// One side's web socket on the memory relay: the client's calls go to the relay, and what the
// relay says waits in its queue until the test delivers it.
class MemoryTransport : public RelayTransport {
  public:
    // Holds the relay by reference, so the relay must outlive the transport.
    MemoryTransport(MemoryRelay& relay, int side) : relay_(relay), side_(side) {}
    void open(const std::string&) override { relay_.connect(side_); }
    void send(const std::string& text) override { relay_.text(side_, text); }
    void send(const std::vector<std::uint8_t>& frame) override { relay_.frame(side_, frame); }
    void ping() override { relay_.out[side_].push_back(MemoryRelay::Pong{}); }
    // Closed goes through the queue too, so the client hears of its own close only at a later
    // delivery.
    void close() override {
        relay_.disconnect(side_);
        relay_.out[side_].push_back(MemoryRelay::Closed{});
    }

  private:
    MemoryRelay& relay_;
    int side_;
};

// Delivers one queued message of the relay to a client; false when the queue is empty. The
// client's answer goes to `events`.
inline bool deliverOne(MemoryRelay& relay, int side, RelayClient& client, std::int64_t at,
                       std::vector<RelayClient::Event>* events = nullptr) {
    auto& queue = relay.out[side];
    if (queue.empty()) return false;
    // Taken out before the client is called, because its reaction may append to this same queue,
    // as a ping does.
    const MemoryRelay::Delivery delivery = std::move(queue.front());
    queue.pop_front();
    RelayClient::Events got;
    if (std::holds_alternative<MemoryRelay::Opened>(delivery))
        client.opened(at);
    else if (const auto* text = std::get_if<MemoryRelay::Text>(&delivery))
        got = client.received(text->text, at);
    else if (const auto* frame = std::get_if<MemoryRelay::Frame>(&delivery))
        got = client.receivedFrame(frame->frame, at);
    else if (std::holds_alternative<MemoryRelay::Pong>(delivery))
        client.pong(at);
    else
        client.closed(at);
    // Only texts and frames yield events; after opened, pong and closed the list is empty.
    if (events)
        for (auto& event : got)
            events->push_back(std::move(event));
    return true;
}

// Hands the pairing rooms' deliveries to each side, in turns, until both rooms are quiet: `opened`
// with the side, `text` with the side and the text.
template <class Opened, class Text> void deliverRoom(MemoryRelay& relay, Opened opened, Text text) {
    bool moved = true;
    while (moved) {
        moved = false;
        for (int side = 0; side < 2; ++side) {
            auto& queue = relay.roomOut[side];
            if (queue.empty()) continue;
            moved = true;
            // Copied and popped first, since the callback usually makes the relay queue more. The
            // room queues hold only Opened and Text, which the std::get below relies on.
            const auto delivery = queue.front();
            queue.pop_front();
            if (std::holds_alternative<MemoryRelay::Opened>(delivery))
                opened(side);
            else
                text(side, std::get<MemoryRelay::Text>(delivery).text);
        }
    }
}

// Delivers until both queues are empty.
inline void pump(MemoryRelay& relay, RelayClient& first, RelayClient& second, std::int64_t at,
                 std::vector<RelayClient::Event>* firstEvents = nullptr,
                 std::vector<RelayClient::Event>* secondEvents = nullptr) {
    bool moved = true;
    while (moved) {
        moved = deliverOne(relay, 0, first, at, firstEvents);
        // The call stands left of the ||, so side 1 is served even when side 0 moved; the other
        // way round it would be skipped.
        moved = deliverOne(relay, 1, second, at, secondEvents) || moved;
    }
}

// What two pairing windows reached through the relay: each side's stored record and the pictures
// each screen showed.
struct PairedBoth {
    PairRecord records[2];
    std::array<int, 4> codes[2];
};

// Side 0 invites, side 1 enters the code, both users answer yes a second after the window came
// forward; absent when either side did not end paired.
inline std::optional<PairedBoth> pairByCode(MemoryRelay& relay, const Identity (&ids)[2], std::int64_t at,
                                            std::span<const std::uint8_t> r0,
                                            std::span<const std::uint8_t> r1) {
    PairingWindow windows[2];
    std::optional<PairRecord> saved[2];
    PairedBoth out;
    // Carries out what a window asks for: sends and room openings go to the relay, a record to
    // save is held in `saved`. Other effects are ignored.
    const auto apply = [&](int side, const PairingWindow::Effects& effects) {
        for (const auto& effect : effects) {
            if (const auto* send = std::get_if<PairingWindow::Send>(&effect))
                relay.roomText(side, send->text);
            else if (std::holds_alternative<PairingWindow::OpenRoom>(effect))
                relay.roomOpen(side);
            else if (const auto* save = std::get_if<PairingWindow::Save>(&effect))
                saved[side] = save->record;
        }
    };
    const auto pumpRoom = [&] {
        deliverRoom(
            relay, [&](int side) { apply(side, windows[side].roomOpened(at)); },
            [&](int side, const std::string& text) { apply(side, windows[side].roomText(text, at)); });
    };
    windows[0].invite(false);
    // attempt() is read after invite(), so the answer belongs to the request just started; the
    // same holds for enter() below.
    apply(0, windows[0].inviteAnswered(windows[0].attempt(), 200, relay.code, relay.room, relay.tokens[0],
                                       ids[0], r0));
    windows[1].enter(relay.code, false);
    apply(1, windows[1].redeemAnswered(windows[1].attempt(), 200, relay.room, relay.tokens[1], ids[1], r1));
    // Runs the exchange until both windows wait for their users. Consent has no place before that.
    pumpRoom();
    for (int side = 0; side < 2; ++side) {
        const auto* comparing = std::get_if<PairingWindow::Comparing>(&windows[side].state());
        if (!comparing) return std::nullopt;
        out.codes[side] = comparing->code;
        windows[side].window(true, at);
        // Answered exactly delayMs after the window came forward, the moment the yes button is
        // armed.
        apply(side, windows[side].consent(true, at + PairButtonArming::delayMs));
    }
    pumpRoom();
    for (int side = 0; side < 2; ++side) {
        if (!saved[side]) return std::nullopt;
        // A window counts as paired only after it hears that its record was stored, so the state
        // is checked after this call.
        windows[side].saved(true);
        if (!std::holds_alternative<PairingWindow::Paired>(windows[side].state())) return std::nullopt;
        out.records[side] = *saved[side];
    }
    return out;
}

} // namespace pelorix::test
