// stagereplay STAGE_FOLDER SCRIPT [--fps N] [--frames] [--seed N] [--reduced]
// Each line of the script is a JSON object with "at" (seconds) and "text" (a shell text, as a string or
// as the object itself). Output: one JSON line per stage text ("stage"), per frame record with --frames
// ("frame"), and per refused line ("refused"). Exit status 1 when a line was refused, 2 on bad use.
#include "engine/StageFolder.h"
#include "engine/StageReplay.h"
#include "platform/NumberText.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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
            const auto n = pelorix::platform::parseNumber(argv[++i]);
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
    StageReplay replay(pelorix::Brain::StageFolder::onDisk(argv[1]), options,
                       [](std::string_view line) { std::cout << line << '\n'; });
    const int faults = replay.play(script.str());
    std::cout.flush();
    return faults > 0 ? 1 : 0;
}
