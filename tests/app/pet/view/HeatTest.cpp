// The pet's desktop reads the machine's heat from the kernel's thermal zones and tells the pet when
// it changes, so the pet draws in steps while the machine throttles and smoothly again once cool.
#include "App.h"
#include "pet/qt/QtPetDesktop.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pelorix {
namespace {

namespace fs = std::filesystem;
using viewtest::waitFor;

TEST(Heat, TheDesktopTellsThePetWhenTheMachineTurnsHotAndCoolsDown) {
    (void)viewtest::app();
    const fs::path zones = fs::temp_directory_path() / ("pelorix-heat-" + std::to_string(::getpid()));
    const fs::path zone = zones / "thermal_zone0";
    fs::create_directories(zone);
    std::ofstream(zone / "trip_point_0_type") << "passive\n";
    std::ofstream(zone / "trip_point_0_temp") << "90000\n";
    const auto setTemp = [&](const char* milli) { std::ofstream(zone / "temp") << milli << "\n"; };
    setTemp("95000");

    QtPetDesktop desktop(nullptr, {zones, 0.1});
    int told = 0;
    desktop.onPower = [&] { ++told; };
    EXPECT_TRUE(desktop.thermalHot()) << "hot from the start";

    setTemp("60000");
    EXPECT_TRUE(waitFor([&] { return told == 1; }, 5));
    EXPECT_FALSE(desktop.thermalHot());

    setTemp("91000");
    EXPECT_TRUE(waitFor([&] { return told == 2; }, 5));
    EXPECT_TRUE(desktop.thermalHot());

    // Only a change is told.
    waitFor([] { return false; }, 0.5);
    EXPECT_EQ(told, 2);
    fs::remove_all(zones);
}

} // namespace
} // namespace pelorix
