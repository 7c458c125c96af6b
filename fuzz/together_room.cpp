// Two game rooms that hand each other their messages, while a script injects a partner's stray,
// replayed or forged game messages, the users' picks, clicks and quits, and a clock that jumps and
// goes back. Nothing crashes, every message a room sends is one the catalogue accepts, a choice game
// never passes its nine rounds and a rally never passes its limit.
#include "pairing/PartnerMessage.h"
#include "pairing/WireBytes.h"
#include "together/GameRoom.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace {

using namespace pelorix;
using fuzzing::Input;
using fuzzing::require;

const char* const names[] = {"game.ask", "game.ok", "game.no", "game.end", "choice.pick", "choice.show", "ball.throw", "ball.miss"};
const char* const games[] = {"choice", "ball", "chess"};
const char* const moves[] = {"pounce", "dodge", "swat", "roar"};
const char* const speeds[] = {"slow", "mid", "fast"};
const char* const heights[] = {"low", "mid", "high"};

// Sixteen a's or sixteen b's, a dot and 0 to 5. Wire numbers room 0's messages with a's and room
// 1's with b's, counting up from 1, so a forged "n" or "re" can name a message that was really
// sent early in the run.
std::string number(Input& in) {
    return std::string(16, "ab"[in.byte() % 2]) + "." + std::to_string(in.byte() % 6);
}

// A room's send comes without a number or a time. Both are filled in here, the time as 0, before
// the catalogue is asked, so a send it refuses fails at once and never reaches the queue.
PartnerMessage onWire(const GameRoom::Send& send, const std::string& n) {
    auto fields = send.fields;
    fields["n"] = JSONText::Value{n};
    fields["at"] = JSONText::Value{std::int64_t{0}};
    const auto made = PartnerMessage::make(send.t, fields);
    require(made.has_value());
    return *made;
}

// The one text carries the fields of several kinds together, so whichever name is drawn finds
// values beside it. When decode refuses the text, the step does nothing.
std::optional<PartnerMessage> forged(Input& in) {
    const std::string text = std::string(R"({"t":")") + names[in.byte() % std::size(names)] + R"(","n":")" +
                             number(in) + R"(","at":0,"re":")" + number(in) + R"(","game":")" +
                             games[in.byte() % std::size(games)] + R"(","turn":)" + std::to_string(1 + in.byte() % 9) +
                             R"(,"hash":")" + WireBytes::hex(in.bytes(16)) + R"(","move":")" +
                             moves[in.byte() % std::size(moves)] + R"(","salt":")" + WireBytes::hex(in.bytes(16)) +
                             R"(","rally":)" + std::to_string(in.byte() % 12) + R"(,"speed":")" +
                             speeds[in.byte() % 3] + R"(","height":")" + heights[in.byte() % 3] + R"("})";
    auto decoded = PartnerMessage::decode(text, false);
    if (auto* found = std::get_if<PartnerMessage>(&decoded)) return std::move(*found);
    return std::nullopt;
}

// Messages wait in one queue for both rooms, each with the index of the room it is for. The
// counter is shared too, so the two rooms' numbers rise together.
struct Wire {
    GameRoom rooms[2];
    int counter = 0;
    std::deque<std::pair<int, PartnerMessage>> queue; // (to, message)

    // Takes what a call on one room put out, queues its sends for the other room, then checks the
    // phase that call left behind. The check runs even when there are no outputs.
    void perform(int side, const GameRoom::Outputs& outputs) {
        for (const auto& output : outputs) {
            if (const auto* send = std::get_if<GameRoom::Send>(&output))
                queue.emplace_back(1 - side, onWire(*send, std::string(16, side == 0 ? 'a' : 'b') + "." +
                                                               std::to_string(++counter % 1000)));
        }
        const GameRoom& room = rooms[side];
        if (const auto* choice = std::get_if<GameRoom::ChoicePlay>(&room.phase())) {
            require(choice->choice.turn >= 1 && choice->choice.turn <= GameRoom::maxTurns);
            // The turn being played has no round yet: the list is empty in turn 1 and holds three
            // rounds in turn 4.
            require(choice->choice.rounds.size() == static_cast<std::size_t>(choice->choice.turn - 1));
        }
        // next may stand one past maxRally, but no further.
        if (const auto* ball = std::get_if<GameRoom::BallPlay>(&room.phase()))
            require(ball->ball.next >= 0 && ball->ball.next <= GameRoom::maxRally + 1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{{data, size}};
    Wire wire;
    std::int64_t at = 0;
    int steps = 0;
    while (in.more() && steps++ < 600) {
        const int side = in.byte() & 1;
        GameRoom& room = wire.rooms[side];
        const std::uint8_t jump = in.byte();
        // Both rooms share this clock. A jump of 10 moves it on by 200, one of 210 takes it back
        // by 210, and one of 255 leaps 70000 ahead.
        at += jump < 200 ? jump * 20 : jump < 250 ? -static_cast<std::int64_t>(jump) : 70000;
        switch (in.byte() % 11) {
        case 0:
        case 1:
            if (!wire.queue.empty()) {
                // This copies the pair, so the message outlives the pop on the next line; a
                // reference into the queue would dangle.
                auto [to, message] = wire.queue.front();
                wire.queue.pop_front();
                // Sometimes delivered twice: a replay.
                if (in.byte() < 20) wire.queue.emplace_back(to, message);
                // The outputs belong to the room that received the message, which need not be this
                // step's side.
                wire.perform(to, wire.rooms[to].received(message, at));
            }
            break;
        case 2:
            // A forged message skips the queue and reaches the room directly.
            if (const auto m = forged(in)) wire.perform(side, room.received(*m, at));
            break;
        case 3:
            if (const auto ask = room.ask(in.byte() & 1 ? GameRoom::Game::ball : GameRoom::Game::choice, true)) {
                const std::string n = std::string(16, side == 0 ? 'a' : 'b') + "." + std::to_string(++wire.counter);
                // The room is told the number its request goes out under, and the same number goes
                // on the queued message. Nothing is queued when the room declines to ask.
                room.sent(*ask, n, at);
                wire.queue.emplace_back(1 - side, onWire(*ask, n));
            }
            break;
        case 4:
            wire.perform(side, room.answer(in.byte() & 1, at));
            break;
        case 5:
            // The bytes given are 15 or 16 long, so a pick also meets a length one short of the
            // salt in forged.
            wire.perform(side, room.pick(moves[in.byte() % std::size(moves)], in.bytes(15 + in.byte() % 2), at));
            break;
        case 6:
            wire.perform(side, room.caught(at));
            break;
        case 7:
            wire.perform(side, room.tick(at));
            break;
        case 8:
            wire.perform(side, in.byte() < 128 ? room.end() : room.cut());
            break;
        case 9:
            wire.perform(side, room.throwBall(speeds[in.byte() % 3], heights[in.byte() % 3], at));
            break;
        default:
            // The room is ticked at the moment it asked for while the shared clock stays put, so
            // the next call may bring an earlier time.
            if (const auto wake = room.nextWake()) wire.perform(side, room.tick(*wake));
            break;
        }
    }
    return 0;
}
