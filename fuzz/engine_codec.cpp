// Arbitrary bytes as shell texts for the brain's codec: decoding never crashes, and every message
// that decodes can be re-encoded by the brain's writer without harm.
#include "protocol/Bridge.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

namespace Bridge = pelorix::Brain::Bridge;
using Shell = Bridge::ShellMessage;
using Stage = Bridge::StageMessage;

// Builds the stage messages a brain could send back with values taken from the shell message, so
// the writer sees texts, numbers and names that came from outside.
void answer(const Shell& message) {
    if (const auto* cursor = message.as<Shell::Cursor>()) {
        (void)Bridge::encode(Stage::Hit{true, "head", cursor->seq});
        (void)Bridge::encode(Stage::Want{cursor->x, cursor->y, cursor->at, 0, 100, 100, 1});
        (void)Bridge::encode(Stage::Ball{true, cursor->x, cursor->y, cursor->at, 0.5, false});
    } else if (const auto* say = message.as<Shell::Say>()) {
        (void)Bridge::encode(Stage::Error{say->tone, say->text});
        (void)Bridge::encode(Stage::Voice{say->text, say->tone});
    } else if (const auto* kept = message.as<Shell::Kept>()) {
        (void)Bridge::encode(Stage::Keep{kept->numbers});
    } else if (const auto* tune = message.as<Shell::Tune>()) {
        (void)Bridge::encode(Stage::Keep{tune->numbers});
    } else if (const auto* felt = message.as<Shell::Felt>()) {
        (void)Bridge::encode(Stage::Touch{felt->gesture, felt->zone});
    } else if (const auto* init = message.as<Shell::Init>()) {
        (void)Bridge::encode(
            Stage::Want{init->x, init->y, 0, 0, init->petHeight, init->petHeight, init->facing});
        (void)Bridge::encode(Stage::Error{init->mode, init->character});
    }
    (void)Bridge::encode(Stage::Motion{std::string(message.kind())});
    (void)Bridge::debugOnly(message.kind());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto message = Bridge::decode(text);
    if (message) {
        // A decoded message has a catalogue name.
        if (message->kind().empty()) std::abort();
        answer(*message);
    }
    return 0;
}
