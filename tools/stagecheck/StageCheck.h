#pragma once
// Checks a stage folder file by file, with the readers the brain and the native stage use.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::stagecheck {

struct Report {
    // One line per finding: a file of the stage folder, a colon, and "ok" or what is wrong.
    std::vector<std::string> lines;
    bool passed = true;
};

// Checks the named characters (every file of "data/characters/" when none is named), each with its
// manifest entry and zones file, the outfits file, then every registered data-file check.
Report checkStage(const std::filesystem::path& folder, const std::vector<std::string>& characters);

// The whole file, or nothing when it is not a regular file that can be read.
std::optional<std::string> readFile(const std::filesystem::path& path);
// Adds a line that fails the report.
void fault(Report& report, std::string line);
// A count with its noun: "1 item", "3 items".
std::string counted(std::size_t n, const char* one, const char* many);

// The actions catalogue, which the reactions and the scenes files are both read against.
inline constexpr const char* actionsFile = "data/actions.json";

// What a data-file check may need besides the folder: the characters being checked.
struct StageContext {
    std::filesystem::path folder;
    std::vector<std::string> characters;
};

// A data-file check lives in a file of its own and registers itself from a static initialiser, so
// each reader's checks stay beside one another; checks run in increasing order, then by name.
using DataCheck = void (*)(Report&, const StageContext&);
bool registerDataCheck(int order, const char* name, DataCheck check);

} // namespace pelorix::stagecheck
