// "Opens at login" on this desktop: an autostart entry whose presence is the truth, written whole,
// removed on turning off, and refused (not half-written) where the folder cannot be made.
#include "../../storage/TempFolder.h"
#include "shell/LoginItem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pelorix {
namespace {

using fixture::TempFolder;

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AutostartEntry, TurningOnWritesTheEntryAndTurningOffRemovesIt) {
    TempFolder temp;
    const auto folder = temp.path() / "config" / "autostart";
    AutostartEntry entry(folder, "/opt/pelorix/bin/pelorix");
    EXPECT_FALSE(entry.enabled());
    ASSERT_TRUE(entry.setEnabled(true));
    EXPECT_TRUE(entry.enabled());
    const std::string text = contents(folder / AutostartEntry::fileName);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/opt/pelorix/bin/pelorix\"\n"), std::string::npos);
    ASSERT_TRUE(entry.setEnabled(false));
    EXPECT_FALSE(entry.enabled());
    EXPECT_FALSE(std::filesystem::exists(folder / AutostartEntry::fileName));
    // Turning off what is already off is no failure.
    EXPECT_TRUE(entry.setEnabled(false));
}

TEST(AutostartEntry, AProgramPathCannotBreakOutOfItsQuotes) {
    const std::string text = AutostartEntry::text("/home/a b/100%/\"x\"/$HOME/`id`/pelorix");
    EXPECT_NE(text.find("Exec=\"/home/a b/100%%/\\\"x\\\"/\\$HOME/\\`id\\`/pelorix\"\n"), std::string::npos) << text;
}

TEST(AutostartEntry, AFolderThatCannotBeMadeLeavesItOff) {
    TempFolder temp;
    // A file where the folder should be: nothing can be written beneath it.
    std::ofstream(temp.path() / "config") << "not a folder";
    AutostartEntry entry(temp.path() / "config" / "autostart", "/usr/bin/pelorix");
    EXPECT_FALSE(entry.setEnabled(true));
    EXPECT_FALSE(entry.enabled());
}

} // namespace
} // namespace pelorix
