#pragma once
// Two Together controllers on the relay in memory, each with its own data folder, key store, clock
// and stage record, driven step by step: what the relay says is handed to each controller's socket
// entry points, HTTP posts wait until the test answers them, and timers fire when the test ticks.
#include "../../pairing/MemoryRelay.h"
#include "../../storage/TempFolder.h"
#include "pairing/Crypto.h"
#include "pairing/WireBytes.h"
#include "together/GiftsAndLetters.h"
#include "together/PartnerFigure.h"
#include "together/Together.h"
#include "together/TogetherGames.h"
#include "together/TogetherLink.h"
#include "together/TogetherPairing.h"
#include "together/TogetherSession.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::togethertest {

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Secrets in memory; `broken` answers every call with the keychain's refusal, as a missing Secret
// Service does.
class MemoryKeys final : public SecretStore {
  public:
    bool broken = false;
    Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view name) const override {
        if (broken) return fail(KeyStoreError{KeyStoreError::Kind::unavailable, 0});
        const auto found = items_.find(std::string(name));
        if (found == items_.end()) return std::optional<SecretBytes>();
        return std::optional<SecretBytes>(found->second);
    }
    Result<Done, KeyStoreError> write(std::string_view name, const SecretBytes& secret) const override {
        if (broken) return fail(KeyStoreError{KeyStoreError::Kind::unavailable, 0});
        items_[std::string(name)] = secret;
        return Done{};
    }
    Result<Done, KeyStoreError> remove(std::string_view name) const override {
        if (broken) return fail(KeyStoreError{KeyStoreError::Kind::unavailable, 0});
        items_.erase(std::string(name));
        return Done{};
    }
    std::size_t size() const { return items_.size(); }

  private:
    mutable std::map<std::string, SecretBytes> items_;
};

struct Post {
    std::string route;
    std::string body;
    std::function<void(TogetherHost::Answer)> done;
};

class FakeHost final : public TogetherHost {
  public:
    FakeHost(test::MemoryRelay& relay, int side, std::int64_t& clock) : relay_(relay), side_(side), clock_(clock), socket_(relay, side) {}

    std::int64_t now() const override { return clock_ + offset; }
    std::int64_t wallSeconds() const override { return 1700000000 + clock_ / 1000; }
    bool relayConfigured() const override { return configured; }
    RelayTransport& pairSocket() override { return socket_; }
    void closePairSocket() override {
        relay_.disconnect(side_);
        std::erase_if(relay_.out[side_], [](const test::MemoryRelay::Delivery&) { return true; });
    }
    void openRoom(const std::string&) override {
        ++roomsOpened;
        relay_.roomOpen(side_);
    }
    void sendRoom(const std::string& text) override { relay_.roomText(side_, text); }
    void closeRoom() override { ++roomsClosed; }
    void post(const std::string& route, const std::string& body, std::function<void(Answer)> done) override {
        posts.push_back({route, body, std::move(done)});
    }
    void arm(std::optional<std::int64_t> delayMs) override { timer = delayMs; }
    void armButtons(std::optional<std::int64_t> delayMs) override { buttons = delayMs; }
    void watchNetwork() override { ++networkWatches; }
    double random() override { return 0.5; }
    std::vector<std::uint8_t> randomBytes(std::size_t count) override {
        if (randomFailures > 0) {
            --randomFailures;
            return {};
        }
        return Crypto::randomBytes(count);
    }

    bool configured = true;
    // Where this computer's monotonic clock stands against the world's: two computers' clocks count
    // from their own start.
    std::int64_t offset = 0;
    // How many of the next asks for random bytes get none, as a failing random source answers.
    int randomFailures = 0;
    std::deque<Post> posts;
    std::optional<std::int64_t> timer;
    std::optional<std::int64_t> buttons;
    int roomsOpened = 0;
    int roomsClosed = 0;
    int networkWatches = 0;

  private:
    test::MemoryRelay& relay_;
    int side_;
    std::int64_t& clock_;
    test::MemoryTransport socket_;
};

// One computer: data folder, keys, host, controller and what its stage was told.
struct Side {
    Side(test::MemoryRelay& relay, int index, std::int64_t& clock) : host(relay, index, clock) { make(); }

    void make() {
        together = std::make_unique<Together>(host);
        together->stage = [this](const std::string& text) { stage.push_back(text); };
        together->figure().shownChanged = [this](bool on) { partnerShown = on; };
        together->setMultiplayer = [this](bool on) { multiplayer = on; };
        together->multiplayerOn = [this] { return multiplayer; };
        together->mine = [] { return PartnerCard::Mine{"Ada", "Pip", "fox", Accent::amber, "1.0.0"}; };
    }
    // Attaches, starts and hands the presence inputs of a user at the computer.
    void begin() {
        together->attach(folder.path(), &keys);
        together->start();
        together->link().setInputs(inputs);
    }
    // The controller is gone (the program quit) and a new one starts on the same files.
    void restart() {
        together.reset();
        make();
        begin();
    }

    std::size_t told(std::string_view piece) const {
        std::size_t n = 0;
        for (const auto& text : stage)
            if (text.find(piece) != std::string::npos) ++n;
        return n;
    }

    fixture::TempFolder folder;
    MemoryKeys keys;
    FakeHost host;
    std::unique_ptr<Together> together;
    std::vector<std::string> stage;
    bool partnerShown = false;
    bool multiplayer = true;
    PresenceInputs inputs{true, false, false, false, false, false, false};
};

struct World {
    std::int64_t clock = 100000;
    test::MemoryRelay relay;
    Side sides[2] = {Side(relay, 0, clock), Side(relay, 1, clock)};

    Together& at(int i) { return *sides[i].together; }

    // Delivers one message of each side's room and link queues; false when all were empty.
    bool step() {
        bool moved = false;
        for (int s = 0; s < 2; ++s) {
            auto& room = relay.roomOut[s];
            if (!room.empty()) {
                moved = true;
                const auto delivery = room.front();
                room.pop_front();
                if (std::holds_alternative<test::MemoryRelay::Opened>(delivery))
                    at(s).pairing().roomOpened();
                else if (const auto* text = std::get_if<test::MemoryRelay::Text>(&delivery))
                    at(s).pairing().roomText(text->text);
            }
            auto& link = relay.out[s];
            if (!link.empty()) {
                moved = true;
                const auto delivery = link.front();
                link.pop_front();
                if (std::holds_alternative<test::MemoryRelay::Opened>(delivery))
                    at(s).link().opened();
                else if (const auto* text = std::get_if<test::MemoryRelay::Text>(&delivery))
                    at(s).link().text(text->text);
                else if (const auto* frame = std::get_if<test::MemoryRelay::Frame>(&delivery))
                    at(s).link().frame(frame->frame);
                else if (std::holds_alternative<test::MemoryRelay::Pong>(delivery))
                    at(s).link().pong();
                else
                    at(s).link().closed();
            }
        }
        return moved;
    }

    // Delivers everything the relay says (rooms and links) until it is quiet.
    void pump() {
        for (int round = 0; round < 10000; ++round)
            if (!step()) return;
        ADD_FAILURE() << "the relay never went quiet";
    }

    // Moves the clock on and fires each side's timer that is due, delivering in between.
    void pass(std::int64_t ms) {
        const std::int64_t end = clock + ms;
        while (clock < end) {
            clock = std::min(end, clock + 50);
            for (int s = 0; s < 2; ++s)
                if (sides[s].together && sides[s].host.timer) at(s).tick();
            pump();
        }
    }

    // Answers the oldest waiting post of a side as the relay in memory would.
    void answer(int s) {
        auto& posts = sides[s].host.posts;
        ASSERT_FALSE(posts.empty());
        Post post = std::move(posts.front());
        posts.pop_front();
        TogetherHost::Answer reply{200, "{}", std::nullopt};
        if (post.route == "invite")
            reply.body = R"({"code":")" + relay.code + R"(","room":")" + WireBytes::hex(relay.room) +
                         R"(","token":")" + WireBytes::base64url(relay.tokens[0]) + R"(","expires":1700000600})";
        else if (post.route == "redeem")
            reply.body = R"({"room":")" + WireBytes::hex(relay.room) + R"(","token":")" +
                         WireBytes::base64url(relay.tokens[1]) + R"(","expires":1700000600})";
        post.done(reply);
    }

    // Both sides pair by code as two people would; true when both end paired with the same pictures.
    bool pairByCode() {
        at(0).pairing().pairWithSomeone();
        answer(0);
        const auto* invite = std::get_if<Together::InviteShown>(&at(0).published().pairing);
        if (!invite) {
            ADD_FAILURE() << "no invite code: " << at(0).published().pairing.index();
            return false;
        }
        at(1).pairing().enter(invite->code);
        answer(1);
        pump();
        const auto* first = std::get_if<Together::ComparingShown>(&at(0).published().pairing);
        const auto* second = std::get_if<Together::ComparingShown>(&at(1).published().pairing);
        if (!first || !second || first->pictures.size() != 4 || first->pictures != second->pictures) {
            ADD_FAILURE() << "no pictures: " << at(0).published().pairing.index() << " " << at(1).published().pairing.index();
            return false;
        }
        for (int s = 0; s < 2; ++s) at(s).pairing().pairWindow(true);
        clock += 1100;
        for (int s = 0; s < 2; ++s) {
            at(s).pairing().armFired();
            at(s).pairing().consent(true);
        }
        pump();
        return at(0).published().paired && at(1).published().paired;
    }

    // Pairs, opens both links and lets the clocks settle (the sessions' clock probes).
    bool pairAndMeet() {
        if (!pairByCode()) return false;
        pass(200);
        return here(0) && here(1);
    }

    // The program of side `s` stops, and its link to the relay goes with it.
    void stop(int s) {
        sides[s].together.reset();
        relay.disconnect(s);
        pump();
    }

    // The user at side `s` steps away from the computer, or comes back: what its link is told.
    void setAway(int s, bool away) {
        sides[s].inputs.appearAway = away;
        at(s).link().setInputs(sides[s].inputs);
    }

    // A gift (or, with none, a letter) sealed while side `s` is away and posted once its user is back,
    // the relay's answer held: true once the post is on its way, with the relay's "posted" for it taken
    // out of what the relay tells `s`, so that the test answers it as the relay would.
    bool postUnanswered(int s, const std::optional<std::string>& gift, const std::string& note) {
        setAway(s, true);
        pump();
        at(s).gifts().send(gift, note);
        setAway(s, false);
        for (int i = 0; i < 1000 && !at(s).gifts().outbox().inFlight(); ++i) step();
        if (!at(s).gifts().outbox().inFlight()) return false;
        std::erase_if(relay.out[s], [](const test::MemoryRelay::Delivery& d) {
            const auto* text = std::get_if<test::MemoryRelay::Text>(&d);
            return text && text->text.find("posted") != std::string::npos;
        });
        return true;
    }

    bool here(int s) { return at(s).published().partner == PartnerPresence::Shown::here && at(s).link().canSend(); }

    bool together() {
        at(0).session().ask();
        pump();
        at(1).session().answer(true);
        pump();
        return at(0).session().mode().isOn() && at(1).session().mode().isOn();
    }
};

// Both sides' controllers started, as two programs at their launch.
inline void beginBoth(World& world) {
    for (auto& side : world.sides) side.begin();
}

} // namespace pelorix::togethertest
