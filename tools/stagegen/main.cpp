// stagegen DESCRIPTION_FOLDER STAGE_FOLDER: makes the stage folder from its description, or says why
// it cannot and leaves the stage folder as it was.
#include "Stage.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: stagegen DESCRIPTION_FOLDER STAGE_FOLDER\n", stderr);
        return 2;
    }
    auto files = pelorix::stagegen::generateStage(argv[1]);
    if (!files) {
        std::fprintf(stderr, "stagegen: %s\n", files.problem().message.c_str());
        return 1;
    }
    auto written = pelorix::stagegen::writeStage(*files, argv[2]);
    if (!written) {
        std::fprintf(stderr, "stagegen: %s\n", written.problem().message.c_str());
        return 1;
    }
    std::printf("stagegen: %zu files in %s\n", files->size(), argv[2]);
    return 0;
}
