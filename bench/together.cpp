// The Together values' steps: a partner message through the Together mode (touches, emotes and scene
// requests of a partner on), a partner message through the game room (whole choice games between two
// rooms), and a 60-second two-player ball rally stepped every 10 ms. Each reports its time per step;
// the aim is under 5 µs.
#include "pairing/PartnerMessage.h"
#include "together/GameRoom.h"
#include "together/TogetherMode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace pelorix;

// Unwraps the accepted form of the decode result. std::get throws if the text was refused, so a
// mistyped literal stops the benchmark instead of being timed as a refusal.
PartnerMessage decoded(const std::string& text) {
    return std::get<PartnerMessage>(PartnerMessage::decode(text, false));
}

// Turns a Send into the message the other side would get: its fields are copied, and the sender's
// name n and a time are added. The time written is always 0, because the benchmark passes its own
// clock to the rooms as a separate argument.
PartnerMessage onWire(const TogetherMode::Send& send, const std::string& n) {
    auto fields = send.fields;
    fields["n"] = JSONText::Value{n};
    fields["at"] = JSONText::Value{std::int64_t{0}};
    return *PartnerMessage::make(send.t, fields);
}

void perStep(benchmark::State& state, std::int64_t steps) {
    state.SetItemsProcessed(steps);
    // kIsRate divides the steps by the elapsed seconds and kInvert turns that over, so the counter
    // shows seconds per step: 1,000,000 steps in 2 s give 500,000 per second, shown as 2 µs.
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PartnerMessageThroughTheMode(benchmark::State& state) {
    std::vector<PartnerMessage> messages;
    // Decodes 64 messages, 16 of each of the four kinds, ahead of the timed loop so that parsing
    // JSON is no part of the measured step.
    for (int i = 0; i < 64; ++i) {
        const std::string n = std::string(16, 'b') + "." + std::to_string(i);
        const std::string head = R"({"t":")";
        switch (i % 4) {
        case 0:
            messages.push_back(decoded(head + R"(touch","n":")" + n + R"(","at":1,"zone":"head","gesture":"poke","count":2})"));
            break;
        case 1:
            messages.push_back(decoded(head + R"(emote","n":")" + n + R"(","at":1,"emote":"heart"})"));
            break;
        case 2:
            messages.push_back(decoded(head + R"(scene.ask","n":")" + n + R"(","at":1,"scene":"greet","seed":9,"delay":800})"));
            break;
        default:
            // The re field names the scene.ask just before this one: message 3 cancels the request
            // whose n ends in .2.
            messages.push_back(decoded(head + R"(scene.cancel","n":")" + n + R"(","at":1,"re":")" +
                                       std::string(16, 'b') + "." + std::to_string(i - 1) + R"("})"));
            break;
        }
    }
    TogetherMode mode;
    // The partner's ask and the yes to it come first, so that the messages in the loop reach a
    // mode that has been agreed to.
    mode.received(decoded(R"({"t":"together.ask","n":"aaaaaaaaaaaaaaaa.1","at":1})"), 0, 0);
    mode.answer(true, 0);
    std::int64_t at = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        for (const auto& message : messages) {
            // The clock moves 250 ms for each message and is not set back between passes, so one
            // pass over the 64 messages covers 16 seconds and time never runs backwards for the
            // mode.
            at += 250;
            auto outputs = mode.received(message, at, at);
            benchmark::DoNotOptimize(outputs);
            auto ticked = mode.tick(at);
            benchmark::DoNotOptimize(ticked);
        }
        steps += static_cast<std::int64_t>(messages.size());
    }
    perStep(state, steps);
}
BENCHMARK(PartnerMessageThroughTheMode);

// Two rooms on a wire without delay; `received` counts the messages each room took.
struct Rooms {
    GameRoom rooms[2];
    int counter = 0;
    std::int64_t received = 0;
    // Delivers each Send to the other room at once and performs that room's outputs by recursion,
    // so a whole exchange has ended when the outer call returns. Outputs of other kinds are
    // dropped. Both sides draw on one counter, so no two messages of a game share an n.
    void perform(int side, const GameRoom::Outputs& outputs, std::int64_t at) {
        for (const auto& output : outputs)
            if (const auto* send = std::get_if<GameRoom::Send>(&output)) {
                const PartnerMessage message =
                    onWire(*send, std::string(16, side == 0 ? 'a' : 'b') + "." + std::to_string(++counter));
                ++received;
                perform(1 - side, rooms[1 - side].received(message, at), at);
            }
    }
    // Opens a game between the rooms. The ask does not go through perform, because room 0 has to
    // be told through sent which n its ask left under, and that happens before room 1 can reply to
    // it.
    void start(GameRoom::Game game, std::int64_t at) {
        const auto ask = *rooms[0].ask(game, true);
        const std::string n = std::string(16, 'a') + "." + std::to_string(++counter);
        rooms[0].sent(ask, n, at);
        perform(1, rooms[1].received(onWire(ask, n), at), at);
        perform(1, rooms[1].answer(true, at), at);
    }
};

void PartnerMessageThroughTheRoom(benchmark::State& state) {
    const std::vector<std::uint8_t> salts[2] = {std::vector<std::uint8_t>(16, 1), std::vector<std::uint8_t>(16, 2)};
    const char* const moves[] = {"pounce", "dodge", "swat"};
    std::int64_t steps = 0;
    std::int64_t at = 0;
    for (auto _ : state) {
        // New rooms for each pass, so every pass plays one game from its opening ask; only the
        // clock carries on.
        Rooms duo;
        duo.start(GameRoom::Game::choice, at);
        // The moves run pounce against pounce, dodge against swat, swat against dodge, then
        // repeat, so both drawn and unequal turns occur. The limit of nine ends the loop even if
        // the game is still on.
        for (int turn = 0; duo.rooms[0].playing() && turn < 9; ++turn) {
            at += 100;
            duo.perform(0, duo.rooms[0].pick(moves[turn % 3], salts[0], at), at);
            duo.perform(1, duo.rooms[1].pick(moves[(turn * 2) % 3], salts[1], at), at);
        }
        steps += duo.received;
    }
    perStep(state, steps);
}
BENCHMARK(PartnerMessageThroughTheRoom);

void BallRally60Seconds(benchmark::State& state) {
    constexpr std::int64_t stepMs = 10;
    constexpr std::int64_t rallyMs = 60000;
    std::int64_t steps = 0;
    for (auto _ : state) {
        Rooms duo;
        duo.start(GameRoom::Game::ball, 0);
        for (std::int64_t at = 0; at < rallyMs; at += stepMs) {
            for (int side = 0; side < 2; ++side) {
                // The phase is looked up again for each side and step, since performing the other
                // side's outputs may just have changed it.
                const auto* play = std::get_if<GameRoom::BallPlay>(&duo.rooms[side].phase());
                // A side catches only a ball that is on its way to it and due. The catch is
                // performed before the same side's tick for that instant.
                if (play && std::holds_alternative<GameRoom::Ball::Coming>(play->ball.place) && at >= play->ball.dueMs)
                    duo.perform(side, duo.rooms[side].caught(at), at);
                duo.perform(side, duo.rooms[side].tick(at), at);
            }
            // One step is both sides' turn at one instant, so a pass counts 6,000 steps.
            ++steps;
        }
        // A rally that stopped early would leave the remaining steps with nothing to do and make
        // the average look too good, so the result is reported as an error.
        if (!duo.rooms[0].playing()) state.SkipWithError("the rally ended early");
    }
    perStep(state, steps);
}
BENCHMARK(BallRally60Seconds)->Unit(benchmark::kMillisecond);

} // namespace
