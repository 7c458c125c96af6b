// The Together mode fed a random script of a partner's messages (known and unknown names, ids and
// numbers, replays, crossing requests) mixed with the user's own calls and a clock that jumps, stalls
// and goes back. Nothing crashes, and the mode keeps its promises: a scene only while on, scenes
// joined at most 2 s late, touches felt within the catalogue's counts, and every message it sends one
// the partner's catalogue accepts.
#include "pairing/PartnerMessage.h"
#include "together/TogetherMode.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace pelorix;
using fuzzing::Input;
using fuzzing::require;

const char* const names[] = {"together.ask", "together.ok", "together.no", "together.end", "scene.ask", "scene.ok",
                             "scene.no",     "scene.cancel", "touch",      "emote",        "game.ok",   "status"};
const char* const scenes[] = {"greet", "spar", "tag", "picnic", "dance"};
const char* const zones[] = {"head", "belly", "paw", "wing"};
const char* const gestures[] = {"pet", "poke", "kick", "hug"};
const char* const emotes[] = {"heart", "wave", "wink"};

std::string number(Input& in) {
    return std::string(16, "abc"[in.byte() % 3]) + "." + std::to_string(in.byte() % 4);
}

// The clock the input moves may stand at either end of its range (wide): a step past an end stays
// there, as the clocks the mode is given never wrap.
std::int64_t stepped(std::int64_t at, std::int64_t by) {
    std::int64_t result = 0;
    if (!__builtin_add_overflow(at, by, &result)) return result;
    return by > 0 ? INT64_MAX : INT64_MIN;
}

std::int64_t wide(Input& in) {
    std::int64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = static_cast<std::int64_t>((static_cast<std::uint64_t>(value) << 8) | in.byte());
    return value;
}

std::string quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

// A message as the channel would hand it over, or none when the catalogue refuses the text.
std::optional<PartnerMessage> message(Input& in) {
    const std::string t = names[in.byte() % std::size(names)];
    std::string text = R"({"t":")" + t + R"(","n":")" + number(in) + R"(","at":)" + std::to_string(in.byte()) +
                       R"(,"re":")" + number(in) + R"(","scene":)" + quoted(scenes[in.byte() % std::size(scenes)]) +
                       R"(,"seed":)" + std::to_string(wide(in) & 0xFFFFFFFF) + R"(,"delay":)" +
                       std::to_string(300 + in.byte() * 11) + R"(,"zone":)" + quoted(zones[in.byte() % std::size(zones)]) +
                       R"(,"gesture":)" + quoted(gestures[in.byte() % std::size(gestures)]) + R"(,"count":)" +
                       std::to_string(1 + in.byte() % 5) + R"(,"emote":)" + quoted(emotes[in.byte() % std::size(emotes)]) +
                       R"(,"s":"here"})";
    auto decoded = PartnerMessage::decode(text, false);
    if (auto* found = std::get_if<PartnerMessage>(&decoded)) return std::move(*found);
    return std::nullopt;
}

void check(const TogetherMode& mode, const TogetherMode::Outputs& outputs) {
    require(!mode.scene() || mode.isOn());
    for (const auto& output : outputs) {
        if (const auto* send = std::get_if<TogetherMode::Send>(&output)) {
            auto fields = send->fields;
            fields["n"] = JSONText::Value{std::string("0123456789abcdef.1")};
            fields["at"] = JSONText::Value{std::int64_t{0}};
            require(PartnerMessage::make(send->t, fields).has_value());
        } else if (const auto* play = std::get_if<TogetherMode::Play>(&output)) {
            require(play->into >= 0 && play->into <= TogetherMode::lateJoinMs);
            require(play->seed >= 0 && play->seed <= TogetherMode::maxSeed);
        } else if (const auto* felt = std::get_if<TogetherMode::Felt>(&output)) {
            require(felt->count >= 1 && felt->count <= 5);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{{data, size}};
    TogetherMode mode(TogetherMode::Settings{(in.byte() & 1) != 0, false, false});
    std::int64_t at = 0;
    int steps = 0;
    while (in.more() && steps++ < 400) {
        const std::uint8_t op = in.byte();
        switch (in.byte() % 4) {
        case 0:
            at = stepped(at, in.byte() * 97);
            break;
        case 1:
            at = stepped(at, -in.byte());
            break;
        case 2:
            if (in.byte() == 0) at = wide(in);
            break;
        default:
            break;
        }
        TogetherMode::Outputs outputs;
        switch (op % 12) {
        case 0:
        case 1:
        case 2:
        case 3:
            if (const auto m = message(in)) {
                const std::int64_t localAt = in.byte() == 0 ? wide(in) : stepped(at, -in.byte() * 40);
                outputs = mode.received(*m, localAt, at);
            }
            break;
        case 4:
            outputs = mode.tick(at);
            break;
        case 5:
            if (const auto ask = mode.ask(in.byte() & 1)) mode.sent(ask->t, number(in), at);
            break;
        case 6:
            outputs = mode.answer(in.byte() & 1, at);
            break;
        case 7:
            outputs = mode.end();
            break;
        case 8:
            outputs = mode.pause(in.byte() & 1);
            break;
        case 9:
            outputs = mode.mute(in.byte() & 1);
            break;
        case 10:
            outputs = mode.partnerGone();
            break;
        default:
            if (const auto ask = mode.askScene(scenes[in.byte() % std::size(scenes)], wide(in) % 5000000000))
                mode.sentScene(*ask, number(in), at);
            break;
        }
        check(mode, outputs);
        if (const auto wake = mode.nextWake()) check(mode, mode.tick(*wake));
    }
    return 0;
}
