/*
 * Turns starting at login on and off by writing or removing one desktop entry in the autostart
 * folder. The file itself is the state: enabled looks for it on each call and nothing is cached.
 * Errors come back as false, not as exceptions from the filesystem calls.
 */
#include "shell/LoginItem.h"

#include "platform/AtomicFile.h"

#include <cstdlib>
#include <system_error>

namespace pelorix {

namespace fs = std::filesystem;

AutostartEntry::AutostartEntry(fs::path folder, fs::path program)
    : folder_(std::move(folder)), program_(std::move(program)) {}

std::optional<fs::path> AutostartEntry::userFolder() {
    // A relative or empty value is passed over and HOME is tried next.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return fs::path(config) / "autostart";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".config" / "autostart";
    return std::nullopt;
}

bool AutostartEntry::enabled() const {
    std::error_code error;
    return fs::is_regular_file(folder_ / fileName, error);
}

std::string AutostartEntry::text(const fs::path& program) {
    // The quotes keep a path with spaces a single argument.
    std::string quoted = "\"";
    for (const char c : program.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A per-cent sign would start a field code.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return "[Desktop Entry]\nType=Application\nName=Pelorix\nExec=" + quoted +
           "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::setEnabled(bool on) {
    std::error_code error;
    if (!on) {
        fs::remove(folder_ / fileName, error);
        // Removing a file that is not there sets no error, so switching off twice still answers
        // true.
        return !error;
    }
    fs::create_directories(folder_, error);
    // A folder that already exists is no error.
    if (error) return false;
    return AtomicFile::write(folder_ / fileName, text(program_), AtomicFile::ordinary).ok();
}

} // namespace pelorix
