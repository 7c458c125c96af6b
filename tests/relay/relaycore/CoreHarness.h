#pragma once
// The relay core driven without sockets: each connection's deliveries wait in a queue until the
// test hands them on, and clients of the kit talk to it through transports on those queues.
#include "relaycore/RelayCore.h"

#include "pairing/Crypto.h"
#include "pairing/PairingFlow.h"
#include "pairing/RelayClient.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelorix::test {

using relay::Connection;

struct Opened {};
struct Text {
    std::string text;
};
struct Frame {
    std::vector<std::uint8_t> frame;
};
struct Closed {
    int code = 0;
};
using Delivery = std::variant<Opened, Text, Frame, Closed>;

class CoreHarness {
  public:
    relay::MemoryStore store;
    relay::RelayCore core;
    std::int64_t now = 1'700'000'000'000;
    std::map<Connection, std::deque<Delivery>> out;
    std::map<Connection, int> closedWith;
    std::vector<Connection> pinged;
    std::vector<std::string> logged;
    bool holdWrites = false;
    std::vector<relay::Write> writes; // held, in order
    std::map<std::uint64_t, relay::HttpAnswer> answers; // requests answered later, by ticket
    std::vector<relay::Ask> asked; // work asked off the loop, not yet done, in order

    // Does the work asked off the loop as the store's thread would: all that is asked by now, in
    // order, before the loop carries on with any of it; then again for what that asked.
    void doAsked(relay::SharedCounts& counts) {
        while (!asked.empty()) {
            std::vector<relay::Ask::Then> thens;
            for (const auto& ask : std::exchange(asked, {})) thens.push_back(ask.work(core.store(), counts));
            for (const auto& then : thens) apply(then(now));
        }
    }

    // Makes the held writes, as the writer's next transaction would.
    void finishWrites() {
        for (const auto& write : std::exchange(writes, {}))
            apply(core.written(write.ticket, relay::perform(core.store(), write), now));
    }

    explicit CoreHarness(relay::Settings settings = {}) : CoreHarness(nullptr, std::move(settings)) {}
    // The core on another store than the in-memory one (`store` is then unused).
    explicit CoreHarness(relay::RelayStore* external, relay::Settings settings = {})
        : core(external ? *external : store, std::move(settings), [](std::size_t n) { return Crypto::randomBytes(n); }) {
        core.setLog([this](const std::string& line) { logged.push_back(line); });
    }

    void apply(const relay::Effects& effects) {
        for (const auto& effect : effects) {
            if (const auto* text = std::get_if<relay::SendText>(&effect)) {
                ASSERT_FALSE(closedWith.contains(text->to)) << "text after close: " << text->text;
                out[text->to].push_back(Text{text->text});
            } else if (const auto* frame = std::get_if<relay::SendFrame>(&effect)) {
                out[frame->to].push_back(Frame{frame->frame});
            } else if (const auto* ping = std::get_if<relay::Ping>(&effect)) {
                pinged.push_back(ping->to);
            } else if (const auto* close = std::get_if<relay::Close>(&effect)) {
                closedWith[close->to] = close->code;
                out[close->to].push_back(Closed{close->code});
            } else if (const auto* write = std::get_if<relay::Write>(&effect)) {
                // Made at once, as a writer that is never behind would, unless the test holds them.
                if (holdWrites) writes.push_back(*write);
                else apply(core.written(write->ticket, relay::perform(core.store(), *write), now));
            } else if (const auto* answer = std::get_if<relay::Answer>(&effect)) {
                answers[answer->request] = answer->answer;
            } else if (const auto* ask = std::get_if<relay::Ask>(&effect)) {
                asked.push_back(*ask);
            }
        }
    }

    Connection open(const std::string& path, const std::string& address = "192.0.2.1") {
        const Connection id = next_++;
        out[id].push_back(Opened{});
        apply(core.opened(id, path, address, now));
        return id;
    }
    void text(Connection c, const std::string& t) { apply(core.text(c, t, now)); }
    void frame(Connection c, const std::vector<std::uint8_t>& f) { apply(core.frame(c, f, now)); }
    void close(Connection c) { apply(core.closed(c, now)); }
    void tick() { apply(core.tick(now)); }

    // The texts waiting for a connection, taken from its queue (other deliveries are dropped).
    std::vector<std::string> texts(Connection c) {
        std::vector<std::string> got;
        for (auto& delivery : out[c])
            if (const auto* t = std::get_if<Text>(&delivery)) got.push_back(t->text);
        out[c].clear();
        return got;
    }
    // The "t" and, for errors, the code of each waiting text: "error:bad_request".
    std::vector<std::string> kinds(Connection c) {
        std::vector<std::string> got;
        for (const auto& t : texts(c)) {
            const auto m = RelayMessage::decode(t, RelayCatalog::Sender::relay, RelayCatalog::Channel::any);
            const auto room = RelayMessage::decode(t, RelayCatalog::Sender::relay, RelayCatalog::Channel::room);
            const auto pair = RelayMessage::decode(t, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
            const auto* read = m ? &*m : room ? &*room : pair ? &*pair : nullptr;
            if (!read) {
                got.push_back("unreadable");
                continue;
            }
            std::string kind = read->t();
            if (kind == "error") kind += ":" + *read->string("code");
            if (kind == "closed") kind += ":" + *read->string("reason");
            got.push_back(kind);
        }
        return got;
    }

    relay::HttpAnswer post(const std::string& route, const std::string& body, const std::string& address = "192.0.2.1") {
        relay::Effects told;
        auto answer = core.http(RelayCatalog::http().at(route).path, body, address, now, told);
        apply(told);
        // A request answered once its write is made: its answer as it is by now (still `later`
        // while the test holds the writes).
        if (answer.later)
            if (const auto given = answers.find(*answer.later); given != answers.end()) return given->second;
        return answer;
    }

    std::string inviteBody(const Identity& id, std::optional<std::int64_t> t = std::nullopt) {
        const std::int64_t time = t ? *t : now / 1000;
        return *RelayMessage::request("invite", {{"v", std::int64_t{1}},
                                                 {"sk", id.sk()},
                                                 {"t", time},
                                                 {"sig", *id.sign(Wire::inviteLayout(id.sk(), static_cast<std::uint64_t>(time)))}});
    }
    static std::string redeemBody(const std::string& code) {
        return *RelayMessage::request("redeem", {{"v", std::int64_t{1}}, {"code", code}});
    }

    // An invite and its redemption: the room id and both members' tokens.
    struct Room {
        std::vector<std::uint8_t> id;
        std::vector<std::uint8_t> tokens[2];
    };
    std::optional<Room> room(const Identity& inviter) {
        const auto invited = RelayMessage::response("invite", post("invite", inviteBody(inviter)).body);
        if (!invited) return std::nullopt;
        const auto redeemed =
            RelayMessage::response("redeem", post("redeem", redeemBody(std::get<std::string>(invited->at("code")))).body);
        if (!redeemed) return std::nullopt;
        Room room;
        room.id = std::get<std::vector<std::uint8_t>>(invited->at("room"));
        room.tokens[0] = std::get<std::vector<std::uint8_t>>(invited->at("token"));
        room.tokens[1] = std::get<std::vector<std::uint8_t>>(redeemed->at("token"));
        return room;
    }

    // Both flows through a room to the end, each user saying yes as soon as the pictures show.
    // Answers each side's records (when paired) and each side's closing reason (when closed).
    struct Ended {
        std::optional<PairRecord> records[2];
        std::optional<std::string> reasons[2];
    };
    Ended pairByCode(const Identity (&ids)[2]) {
        Ended ended;
        const auto made = room(ids[0]);
        if (!made) return ended;
        std::optional<PairingFlow> flows[2];
        Connection conns[2];
        for (int s = 0; s < 2; ++s) {
            flows[s] = PairingFlow::make(ids[s], made->tokens[s], Crypto::randomBytes(32));
            conns[s] = open(RelayCatalog::roomPath(made->id));
            out[conns[s]].pop_front();
        }
        const auto perform = [&](int s, const PairingFlow::Outputs& outputs) {
            for (const auto& output : outputs) {
                if (const auto* send = std::get_if<PairingFlow::Send>(&output)) text(conns[s], send->text);
                if (const auto* show = std::get_if<PairingFlow::ShowCode>(&output))
                    pending_.push_back({s, show->digest});
                if (const auto* paired = std::get_if<PairingFlow::Paired>(&output)) ended.records[s] = paired->record;
                if (const auto* closed = std::get_if<PairingFlow::Closed>(&output)) ended.reasons[s] = closed->reason;
            }
        };
        for (int s = 0; s < 2; ++s) perform(s, flows[s]->opened());
        for (bool moved = true; moved;) {
            moved = false;
            for (int s = 0; s < 2; ++s) {
                auto& queue = out[conns[s]];
                while (!queue.empty()) {
                    moved = true;
                    const Delivery d = queue.front();
                    queue.pop_front();
                    if (const auto* t = std::get_if<Text>(&d)) perform(s, flows[s]->received(t->text));
                    if (std::holds_alternative<Closed>(d)) perform(s, flows[s]->connectionLost());
                }
            }
            for (const auto& [s, digest] : std::exchange(pending_, {})) {
                moved = true;
                perform(s, flows[s]->consent(true, digest));
            }
        }
        return ended;
    }

  private:
    Connection next_ = 1;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> pending_;
};

// A kit client's web socket on the core.
class CoreTransport : public RelayTransport {
  public:
    explicit CoreTransport(CoreHarness& harness) : h_(harness) {}
    void open(const std::string& path) override { connection = h_.open(path); }
    void send(const std::string& text) override {
        if (connection) h_.text(*connection, text);
    }
    void send(const std::vector<std::uint8_t>& frame) override {
        if (connection) h_.frame(*connection, frame);
    }
    void ping() override { pongs_ += 1; }
    void close() override {
        if (!connection) return;
        h_.close(*connection);
        connection.reset();
    }

    // Hands one waiting delivery to the client; false when none waits.
    bool deliver(RelayClient& client, RelayClient::Events* events) {
        if (pongs_ > 0) {
            --pongs_;
            client.pong(h_.now);
            return true;
        }
        if (!connection) return false;
        auto& queue = h_.out[*connection];
        if (queue.empty()) return false;
        const Delivery d = queue.front();
        queue.pop_front();
        RelayClient::Events got;
        if (std::holds_alternative<Opened>(d)) client.opened(h_.now);
        else if (const auto* t = std::get_if<Text>(&d)) got = client.received(t->text, h_.now);
        else if (const auto* f = std::get_if<Frame>(&d)) got = client.receivedFrame(f->frame, h_.now);
        else {
            connection.reset();
            client.closed(h_.now);
        }
        if (events) events->insert(events->end(), got.begin(), got.end());
        return true;
    }

    std::optional<Connection> connection;

  private:
    CoreHarness& h_;
    int pongs_ = 0;
};

inline void pump(CoreTransport& t0, RelayClient& c0, CoreTransport& t1, RelayClient& c1,
                 RelayClient::Events* e0 = nullptr, RelayClient::Events* e1 = nullptr) {
    for (bool moved = true; moved;) {
        moved = t0.deliver(c0, e0);
        moved = t1.deliver(c1, e1) || moved;
    }
}

} // namespace pelorix::test
