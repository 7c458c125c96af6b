// stagereplay STAGE_FOLDER SCRIPT [--fps N] [--frames] [--seed N] [--reduced]
// Each line of the script is a JSON object with "at" (seconds) and "text" (a shell text, as a string or
// as the object itself). Output: one JSON line per stage text ("stage"), per frame record with --frames
// ("frame"), and per refused line ("refused"). Exit status 1 when a line was refused, 2 on bad use.
#include "brain/StageFolder.h"
#include "brain/StageReplay.h"
#include "platform/NumberText.h"
#include "props/PreyMeasure.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The folder's prey measured from their models, as the native stage measures them before a hunt.
std::vector<pelorix::PreyMeasure::Prey> measuredPrey(const pelorix::Brain::StageSetup::Files& files) {
    using namespace pelorix;
    std::vector<PreyMeasure::Prey> prey;
    const auto manifest = files("assets/manifest.json");
    if (!manifest) return prey;
    for (const auto& id : PreyMeasure::preyIds(*manifest)) {
        // The id becomes a file name: only a plain character id may reach a path.
        const bool plain = !id.empty() && id.size() <= 32 && id[0] >= 'a' && id[0] <= 'z' &&
                           std::all_of(id.begin(), id.end(), [](char c) {
                               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                           });
        if (!plain) continue;
        const auto file = files("data/characters/" + id + ".json");
        const auto slots = file ? CharacterSlots::read(*file) : std::nullopt;
        if (!slots) continue;
        const auto rig = CharacterRig::read(*manifest, id, *slots);
        const auto bytes = rig ? files(slots->model) : std::nullopt;
        if (!bytes) continue;
        const auto model =
            GLTFModel::fromGLB(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        if (!model) continue;
        if (auto measured = PreyMeasure::measure(id, *model, *slots, *rig)) prey.push_back(std::move(*measured));
    }
    return prey;
}

} // namespace

int main(int argc, char** argv) {
    using pelorix::Brain::StageReplay;
    if (argc < 3) {
        std::cerr << "usage: stagereplay STAGE_FOLDER SCRIPT [--fps N] [--frames] [--seed N] [--reduced]\n";
        return 2;
    }
    StageReplay::Options options;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames") {
            options.frames = true;
        } else if (arg == "--reduced") {
            options.reducedMotion = true;
        } else if ((arg == "--fps" || arg == "--seed") && i + 1 < argc) {
            const auto n = pelorix::NumberText::parseNumber(argv[++i]);
            if (!n || !(*n > 0) || *n > 1000000000) {
                std::cerr << "stagereplay: " << arg << " needs a positive number\n";
                return 2;
            }
            if (arg == "--fps")
                options.fps = *n;
            else
                options.seed = static_cast<std::uint32_t>(*n);
        } else {
            std::cerr << "stagereplay: unknown option " << arg << "\n";
            return 2;
        }
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "stagereplay: the script cannot be read: " << argv[2] << "\n";
        return 2;
    }
    std::ostringstream script;
    script << in.rdbuf();
    const auto files = pelorix::Brain::StageFolder::onDisk(argv[1]);
    options.prey = measuredPrey(files);
    StageReplay replay(files, options,
                       [](std::string_view line) { std::cout << line << '\n'; });
    const int faults = replay.play(script.str());
    std::cout.flush();
    return faults > 0 ? 1 : 0;
}
