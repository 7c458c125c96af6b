// The everyday-life files: the gestures file, without which the brain is not built, and the
// speech and voice files, which the brain drops whole at their first fault without a word. Here
// each fault is told, so that authors see what the pet would silently lose.
#include "StageCheck.h"

#include "life/GesturesTable.h"
#include "life/SpeechTable.h"
#include "life/VoiceTable.h"
#include "protocol/BridgeCatalog.h"

#include <system_error>

namespace pelorix::stagecheck {
namespace {

namespace fs = std::filesystem;

void checkGestures(Report& report, const StageContext& context) {
    const std::string where = "data/gestures.json";
    auto bytes = readFile(context.folder / where);
    if (!bytes) return fault(report, where + ": cannot be read: the engine is not built");
    std::vector<std::string> ids(BridgeCatalog::zones.begin(), BridgeCatalog::zones.end());
    auto table = Brain::Gestures::read(*bytes, ids);
    if (!table) return fault(report, where + ": " + table.problem().message);
    report.lines.push_back(where + ": ok");
}

// An optional file: absent is fine, present must be read whole.
template <class Read, class Describe>
void checkOptional(Report& report, const StageContext& context, const std::string& where, const char* without,
                   Read read, Describe describe) {
    std::error_code error;
    if (!fs::exists(context.folder / where, error)) {
        report.lines.push_back(where + ": none (" + without + ")");
        return;
    }
    auto bytes = readFile(context.folder / where);
    if (!bytes) return fault(report, where + ": cannot be read: " + without);
    auto table = read(*bytes);
    if (!table) return fault(report, where + ": " + table.problem().description + ": the whole file is dropped, " + without);
    report.lines.push_back(where + ": ok (" + describe(*table) + ")");
}

void checkSpeech(Report& report, const StageContext& context) {
    checkOptional(
        report, context, "data/speech.json", "the pet says no lines",
        [](std::string_view bytes) { return Brain::Speech::readSpeech(bytes); },
        [](const Brain::Speech::Table& table) {
            return counted(table.moments.size(), "moment", "moments") + ", " +
                   counted(table.aliases.size(), "alias", "aliases");
        });
}

void checkVoice(Report& report, const StageContext& context) {
    checkOptional(
        report, context, "data/voice.json", "no line is voiced",
        [](std::string_view bytes) { return Brain::Voice::readVoice(bytes); },
        [](const Brain::Voice::Table& table) {
            return counted(table.clips.size(), "clip", "clips") + " of the family " + table.family;
        });
}

const bool speechRegistered = registerDataCheck(40, "gestures", checkGestures) &&
                              registerDataCheck(45, "speech", checkSpeech) && registerDataCheck(46, "voice", checkVoice);

} // namespace
} // namespace pelorix::stagecheck
