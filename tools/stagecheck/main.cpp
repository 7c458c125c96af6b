// stagecheck STAGE_FOLDER [CHARACTER_ID...]: prints one line per checked file and exits with 0 only
// when every file passes.
#include "StageCheck.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Refusal sentences quote the files' own texts; a control character there must not reach the
// terminal as a command.
std::string printable(const std::string& line) {
    std::string out;
    for (unsigned char c : line)
        out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: stagecheck STAGE_FOLDER [CHARACTER_ID...]\n", stderr);
        return 2;
    }
    std::vector<std::string> characters(argv + 2, argv + argc);
    auto report = pelorix::stagecheck::checkStage(argv[1], characters);
    for (const auto& line : report.lines)
        std::printf("%s\n", printable(line).c_str());
    return report.passed ? 0 : 1;
}
