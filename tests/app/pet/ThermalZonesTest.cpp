// The machine's heat read from a folder laid out as the kernel lays out its thermal zones.
#include "Support.h"
#include "pet/ThermalZones.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace pelorix {
namespace {

namespace fs = std::filesystem;

// Builds small thermal trees on disk and checks the yes or no that ThermalZones::hot gives for
// each. A table row lists Zones, lay() turns them into numbered folders of one-line files, and
// hot() is then asked about the folder that holds them. Temperatures are text in thousandths of a
// degree Celsius, so a row can also hold text that is no plain whole number.
struct Zone {
    std::string temp;                                       // the temp file's text; empty: no file
    std::vector<std::pair<std::string, std::string>> trips; // type, temperature
    std::string mode;                                       // empty: no mode file
};

// The folder must exist already: a stream that cannot open its file drops the text without an
// error.
void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text << "\n"; }

// A zone's place in the list becomes its folder's number, and a trip point's place ties its type
// file to its temp file: laptop's second pair becomes trip_point_1_type "passive" and
// trip_point_1_temp "85000".
void lay(const fs::path& folder, const std::vector<Zone>& zones) {
    for (std::size_t n = 0; n < zones.size(); ++n) {
        const fs::path zone = folder / ("thermal_zone" + std::to_string(n));
        fs::create_directories(zone);
        if (!zones[n].temp.empty()) write(zone / "temp", zones[n].temp);
        if (!zones[n].mode.empty()) write(zone / "mode", zones[n].mode);
        for (std::size_t t = 0; t < zones[n].trips.size(); ++t) {
            write(zone / ("trip_point_" + std::to_string(t) + "_type"), zones[n].trips[t].first);
            write(zone / ("trip_point_" + std::to_string(t) + "_temp"), zones[n].trips[t].second);
        }
    }
    // The kernel's folder also holds the cooling devices, which are no zones.
    fs::create_directories(folder / "cooling_device0");
    write(folder / "cooling_device0" / "cur_state", "3");
}

TEST(ThermalZones, AZoneIsHotFromItsFirstThrottlingTripPoint) {
    // With these, 70000 is past only the fan's 50000 and is not hot, while exactly 85000 is: the
    // limit itself counts.
    const std::vector<std::pair<std::string, std::string>> laptop = {
        {"active", "50000"}, {"passive", "85000"}, {"hot", "95000"}, {"critical", "105000"}};
    struct Case {
        const char* what;
        std::vector<Zone> zones;
        bool hot;
    } cases[] = {
        {"cool, below every trip point", {{"45000", laptop, ""}}, false},
        {"past a fan's trip point only", {{"70000", laptop, ""}}, false},
        {"at the throttling trip point", {{"85000", laptop, ""}}, true},
        {"past the critical trip point", {{"106000", laptop, ""}}, true},
        {"a hot zone among cool ones", {{"40000", laptop, ""}, {"99000", {{"hot", "98000"}}, ""}}, true},
        {"a critical trip point alone", {{"101000", {{"critical", "100000"}}, ""}}, true},
        {"a zone with no trip points", {{"120000", {}, ""}}, false},
        {"fans only, however warm", {{"120000", {{"active", "60000"}}, ""}}, false},
        {"an unused trip point at absolute zero", {{"30000", {{"critical", "-273150"}}, ""}}, false},
        {"an unused trip point at 0", {{"30000", {{"passive", "0"}}, ""}}, false},
        {"a disabled zone", {{"99000", laptop, "disabled"}}, false},
        {"an enabled zone", {{"99000", laptop, "enabled"}}, true},
        {"no temperature file", {{"", laptop, ""}}, false},
        {"a temperature that is no number", {{"hot", laptop, ""}}, false},
        {"a temperature with a decimal point", {{"99000.5", laptop, ""}}, false},
        {"no zones at all", {}, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each row, since lay() removes nothing: the 99000 zone left in
        // thermal_zone1 by an earlier row would make later cool rows hot.
        test::TempFolder folder;
        lay(folder.path, c.zones);
        EXPECT_EQ(ThermalZones::hot(folder.path), c.hot) << c.what;
    }
}

TEST(ThermalZones, AMissingFolderIsNeverHot) {
    // Unlike the row with no zones, where the folder exists and holds a cooling device, here there
    // is nothing to list.
    EXPECT_FALSE(ThermalZones::hot("/nonexistent/thermal"));
}

} // namespace
} // namespace pelorix
