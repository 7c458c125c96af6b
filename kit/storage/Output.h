#pragma once
// The data folder of the run, the self-check lines an automated run prints on standard output, and
// the launch options of the run.
#include "storage/LaunchOptions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

namespace Output {

// The folder the data folders live in: "pelorix" in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share). Absent when neither can be told.
std::optional<std::filesystem::path> baseFolder();

// The data folder of the run, made with its missing parents; absent when it cannot be resolved or
// made. Nothing is logged.
std::optional<std::filesystem::path> folder(std::string_view run);

// "check <name> pass" or "check <name> FAIL", then a blank and the detail when there is one, and a
// line feed.
std::string checkLine(std::string_view name, bool passed, std::string_view detail);

// Writes the check's line straight to standard output, unbuffered; a failure is also kept.
void check(std::string_view name, bool passed, std::string_view detail);

// The names of the checks that failed in this run, in order. Main thread only.
const std::vector<std::string>& failures();

// The line a run whose options carry problems prints before it ends: "problem " and the problems
// joined with "; ", then a line feed.
std::string problemLine(const std::vector<std::string>& problems);

} // namespace Output

namespace Launch {
// The launch options of the run, made once on first read.
const LaunchOptions& options();
} // namespace Launch

} // namespace pelorix
