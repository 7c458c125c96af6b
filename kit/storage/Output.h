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

// The data folder of a run with these options: the user's own folder only for the real run (mode
// show under the run name "main"); any other run keeps to "isolated/<run>", so that a test or
// measuring run never reads or writes the user's data. Made as `folder(run)` is.
std::optional<std::filesystem::path> folder(const LaunchOptions& options);
bool usesRealData(const LaunchOptions& options);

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
// The launch options of the run, made once on first read from the arguments handed over by
// `begin` (the defaults when none were).
const LaunchOptions& options();
// Hands over the process's arguments (without the program name). Only a call before the first
// read of `options()` counts; answers whether this one did.
bool begin(std::vector<std::string> arguments);
} // namespace Launch

} // namespace pelorix
