// Everyday life in the web build: the gestures reader and recognizer, speech lines, voice clips, the
// talking mouth (its Unicode steps come from the script engine there) and the speech bubble must
// answer as the desktop build does.
#include "effects/BubbleSpot.h"
#include "life/BubbleHolder.h"
#include "life/GestureRecognizer.h"
#include "life/SpeechLines.h"
#include "life/SpeechTable.h"
#include "life/SpeechText.h"
#include "life/TalkingMouth.h"
#include "life/VoiceTable.h"
#include "platform/Unicode.h"
#include "protocol/BridgeCatalog.h"
#include "protocol/VoiceClipId.h"

#include "Smoke.h"

#include <string>
#include <vector>

namespace {

using namespace pelorix;
using smoke::check;

// Builds the table in two passes: every zone list and gesture first gets a plain entry, so no key
// is missing, and then the few that the recognizer check depends on are replaced. The replacements
// must come after the loops, which would otherwise overwrite them.
Brain::Gestures::Table gestures() {
    Brain::Gestures::Table table;
    table.version = 1;
    // The check scales the table to this same height, so the thresholds keep the numbers written
    // here.
    table.referenceHeight = 140;
    table.scaled = {"maxMove"};
    for (auto list : Brain::Gestures::zoneLists)
        table.zones[std::string(list)] = {};
    table.zones["tail"] = {"tail"};
    for (auto gesture : Brain::Gestures::all)
        table.thresholds[std::string(gesture)] = {{"cooldown", 0.5}};
    // The assignment replaces the gesture's whole map, so the cooldown has to be given again.
    table.thresholds["poke"] = {{"cooldown", 0.5}, {"maxSeconds", 0.3}, {"maxMove", 6}};
    table.thresholds["drag"] = {{"cooldown", 0}, {"minMove", 8}};
    table.thresholds["tailPull"] = {{"cooldown", 1}, {"minPull", 20}};
    return table;
}

void life() {
    const std::vector<std::string> ids(BridgeCatalog::zones.begin(), BridgeCatalog::zones.end());
    auto table = Brain::Gestures::read(gestures(), ids);
    check("life-gestures-read", table.ok());
    // The text has both another version and missing keys; the answer expected is the one about the
    // missing key.
    auto refused = Brain::Gestures::read(std::string_view(R"({"version":2})"), ids);
    check("life-gestures-refusal", !refused && refused.problem().message == "gestures: the key referenceHeight is missing");
    if (table) {
        // One sample is changed step by step. The poke is released 0.1 s after the press without
        // moving, inside the limits of 0.3 s and 6. The tail is then pressed at x 10 and pushed to
        // -20, a pull of 30 against the 20 needed, and its leftward direction gives side -1.
        Brain::Gestures::Recognizer recognizer(Brain::Gestures::scale(*table, 140));
        Brain::Gestures::Sample s;
        s.zone = "head";
        s.x = 10;
        recognizer.press(s);
        s.t = 0.1;
        auto poke = recognizer.release(s);
        s.zone = "tail";
        recognizer.press(s);
        s.t = 0.2;
        s.x = -20;
        auto pull = recognizer.push(s);
        check("life-recognizer", poke && poke->name == "poke" && pull && pull->name == "tailPull" && pull->side == -1);
    }

    // Two dots in a row leave an empty part, which makes the second id invalid.
    check("life-clip-id", Brain::Voice::isClipId("voice.en.hello.1") && !Brain::Voice::isClipId("voice.en.a..1"));
    // The capital sigma stands alone after a space, so it becomes the ordinary small sigma (CF 83)
    // and not the word-final form (CF 82).
    check("life-lowercase", Unicode::lowercase("\xC3\x89T\xC3\x89 \xCE\xA3") == "\xC3\xA9t\xC3\xA9 \xCF\x83");
    auto hi = Brain::Talk::talkClip("Hi, you!", "en");
    auto accents = Brain::Talk::talkClip("\xC3\x89t\xC3\xA9", "en");
    // The levels show two humps, one a word, with a run of zeros between them. Text of punctuation
    // alone has nothing to speak and gives no clip.
    check("life-talk", hi && hi->levels == "0036630000001477410" && accents && accents->levels.size() == 14 &&
                           !Brain::Talk::talkClip("?!", "en"));
    // The blanks around hi include U+3000 and U+2028, which script's trim removes but an ASCII
    // trim would leave. An em dash counts as a dash; the hyphen inside a word does not.
    check("life-speech-text", Brain::Speech::jsTrimmed("\xE3\x80\x80 hi \xE2\x80\xA8") == "hi" &&
                                  Brain::Speech::hasDash("a \xE2\x80\x94 b") && !Brain::Speech::hasDash("well-known"));
    auto speech = Brain::Speech::readSpeech(std::string_view(R"({"moments":{"a":{"chance":0.25}}})"));
    check("life-speech-refusal", !speech && speech.problem().description == "speech: a: fewer than 5 lines in en");
    // The first language wins and loses its region, so de-CH gives de although en is also listed.
    check("life-speech-language", Brain::Speech::speechLanguage({"de-CH", "en"}) == "de");
    auto voice = Brain::Voice::readVoice(std::string_view(
        R"({"version":1,"fps":30,"family":"fox","clips":[{"id":"voice.en.hi.1","lang":"en","text":"Hi","seconds":9.01,"open":1,"levels":"09"}]})"));
    check("life-voice-refusal", !voice && voice.problem().description == "voice: voice.en.hi.1 length");

    Brain::Bubble::Holder holder;
    holder.say(" hello ", 0, "plain", 0);
    auto shown = holder.step(0, true);
    // The text is shown trimmed and, said at 0, stays until 6. The bubble's left edge is 200 less
    // half its width of 100, which is 150.
    check("life-bubble", shown && shown->text == "hello" && shown->until == 6 &&
                             Brain::BubbleSpot::spot(200, 300, 400, 100, 40, 0, 50, 0, std::nullopt).left == 150);
}

const bool registered = smoke::registerGroup("life", life);

} // namespace
