/*
 * Finds and creates the folder a run keeps its data in, prints check results, and holds the
 * options of this launch. The folder path starts from baseFolder and goes through
 * DataFolder::resolve; an absent result means there is no usable folder. Names of failed checks
 * gather in one list for the whole process. Launch::begin has to come before the first
 * Launch::options, which fixes the options for good.
 */
#include "storage/Output.h"

#include "storage/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace pelorix {

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& failureList() {
    static std::vector<std::string> list;
    return list;
}

std::optional<fs::path> homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return fs::path(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // With no entry for the user, getpwuid_r returns 0 and leaves found null, so both are tested.
    // pw_dir points into buffer, which is why the path is copied out before returning.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir);
    return std::nullopt;
}

} // namespace

std::optional<fs::path> Output::baseFolder() {
    // A relative value is not a valid data home and is ignored, as the desktop's rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return fs::path(data) / "pelorix";
    const auto home = homeFolder();
    if (!home) return std::nullopt;
    return *home / ".local" / "share" / "pelorix";
}

std::optional<fs::path> Output::folder(std::string_view run) {
    const auto base = baseFolder();
    if (!base) return std::nullopt;
    auto folder = DataFolder::resolve(*base, false, run);
    if (!folder) return std::nullopt;
    std::error_code error;
    fs::create_directories(*folder, error);
    if (error || !fs::is_directory(*folder, error)) return std::nullopt;
    return folder;
}

bool Output::usesRealData(const LaunchOptions& options) {
    // Both conditions count: a run named "main" in another mode, or another name in show mode, is
    // resolved with the flag set to true in the overload below.
    return options.mode == LaunchOptions::Mode::show && options.run == "main";
}

std::optional<fs::path> Output::folder(const LaunchOptions& options) {
    if (usesRealData(options)) return folder(options.run);
    const auto base = baseFolder();
    if (!base) return std::nullopt;
    auto made = DataFolder::resolve(*base, true, options.run);
    if (!made) return std::nullopt;
    std::error_code error;
    fs::create_directories(*made, error);
    if (error || !fs::is_directory(*made, error)) return std::nullopt;
    return made;
}

std::string Output::checkLine(std::string_view name, bool passed, std::string_view detail) {
    std::string line = "check ";
    line += name;
    line += passed ? " pass" : " FAIL";
    if (!detail.empty()) {
        line += ' ';
        line += detail;
    }
    line += '\n';
    return line;
}

void Output::check(std::string_view name, bool passed, std::string_view detail) {
    // Recorded before printing, so the failure counts even when the write below gives up.
    if (!passed) failureList().emplace_back(name);
    const std::string line = checkLine(name, passed, detail);
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

const std::vector<std::string>& Output::failures() {
    return failureList();
}

std::string Output::problemLine(const std::vector<std::string>& problems) {
    std::string line = "problem ";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        // Two problems "a" and "b" give "problem a; b" and a line end.
        if (i > 0) line += "; ";
        line += problems[i];
    }
    line += '\n';
    return line;
}

namespace {

struct LaunchArguments {
    std::optional<std::vector<std::string>> given;
    bool read = false;
};

LaunchArguments& launchArguments() {
    static LaunchArguments arguments;
    return arguments;
}

} // namespace

bool Launch::begin(std::vector<std::string> arguments) {
    auto& held = launchArguments();
    // The first list wins, and none is taken once the options were read, since it could no longer
    // change them. An empty list counts as given.
    if (held.read || held.given) return false;
    held.given = std::move(arguments);
    return true;
}

const LaunchOptions& Launch::options() {
    // A function-local static is built once, even with several threads asking; without an earlier
    // begin the defaults apply.
    static const LaunchOptions options = [] {
        auto& held = launchArguments();
        held.read = true;
        return held.given ? LaunchOptions(*held.given) : LaunchOptions();
    }();
    return options;
}

} // namespace pelorix
