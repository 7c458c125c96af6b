// Arbitrary bytes through the readers of the gestures, speech and voice files, and as a line of text
// through the talking mouth and the bubble. No reader may crash; an accepted gestures table writes
// out and reads back to the same table; every made-up mouth track is short and ends closed.
#include "life/BubbleHolder.h"
#include "life/GesturesTable.h"
#include "life/SpeechTable.h"
#include "life/SpeechText.h"
#include "life/TalkingMouth.h"
#include "life/VoiceTable.h"
#include "protocol/BridgeCatalog.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace pelorix;

// Aborting turns a broken promise into a crash, the one kind of failure the fuzzer records; unlike
// assert, it also works in builds that define NDEBUG.
void require(bool condition) {
    if (!condition) std::abort();
}

void gestures(std::string_view bytes) {
    // Built once and used for both reads below, so the written table is judged against the same
    // zones as the first one.
    static const std::vector<std::string> ids(BridgeCatalog::zones.begin(), BridgeCatalog::zones.end());
    auto table = Brain::Gestures::read(bytes, ids);
    if (!table) {
        require(table.problem().message.rfind("gestures: ", 0) == 0);
        return;
    }
    const auto written = Brain::Gestures::write(*table);
    require(written.has_value());
    auto again = Brain::Gestures::read(*written, ids);
    // The read must succeed before its value is compared; a table the writer alone understands
    // fails here.
    require(again && *again == *table);
    const auto scaled = Brain::Gestures::scale(*table, 224);
    require(scaled.zones == table->zones);
}

void speech(std::string_view bytes) {
    auto table = Brain::Speech::readSpeech(bytes);
    if (!table) {
        require(table.problem().description.rfind("speech: ", 0) == 0);
        return;
    }
    for (const auto& [name, moment] : table->moments)
        require(moment.chance > 0 && moment.chance <= 1 && moment.lines.size() == 5);
}

void voice(std::string_view bytes) {
    auto table = Brain::Voice::readVoice(bytes);
    if (!table) {
        require(table.problem().description.rfind("voice: ", 0) == 0);
        return;
    }
    for (const auto& [id, clip] : table->clips) {
        // Half the length is a moment within the clip, so an opening must exist there and stay
        // between 0 and the clip's own maximum.
        const auto opening = Brain::Voice::openingAt(clip, clip.seconds / 2);
        require(opening && *opening >= 0 && *opening <= clip.open);
    }
}

void text(std::string_view bytes) {
    if (auto clip = Brain::Talk::talkClip(bytes, "tr")) {
        require(!clip->levels.empty() && clip->levels.size() <= 120 && clip->levels.back() == '0');
        // Levels run at 30 a second: 45 levels must last 1.5 seconds, and the cap of 120 allows 4.
        // The small tolerance absorbs floating-point rounding.
        require(std::fabs(clip->seconds * 30 - static_cast<double>(clip->levels.size())) < 1e-9);
    }
    const std::string trimmed = Brain::Speech::jsTrimmed(bytes);
    require(trimmed.size() <= bytes.size());
    Brain::Bubble::Holder holder;
    holder.say(bytes, 0, "plain", 0);
    const auto shown = holder.step(0, true);
    // Exactly one of the two must be true: a text that trims to nothing shows no bubble, and any
    // other text must show one.
    require(trimmed.empty() != shown.has_value());
    require(!shown || std::isfinite(shown->until));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    gestures(bytes);
    speech(bytes);
    voice(bytes);
    text(bytes);
    return 0;
}
