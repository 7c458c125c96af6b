/*
 * Reads the gestures fixture from the test directory, parses it with the bridge catalog's zone
 * ids, and builds samples from a time, a place and a zone.
 */
#pragma once
// The gestures table the life tests share, read from the fixture file, and small sample makers.
#include "core/GestureSample.h"
#include "life/GesturesTable.h"
#include "protocol/BridgeCatalog.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace lifetest {

inline std::vector<std::string> zoneIds() {
    return {pelorix::BridgeCatalog::zones.begin(), pelorix::BridgeCatalog::zones.end()};
}

inline std::string fixtureText(const char* name) {
    std::ifstream in(std::string(PELORIX_TEST_DIR) + "/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline pelorix::Brain::Gestures::Table gesturesTable() {
    // A fixture that fails to read gives an empty table, so the failure surfaces in the
    // expectations of the tests that use it.
    auto read = pelorix::Brain::Gestures::read(fixtureText("gestures.json"), zoneIds());
    return read ? *read : pelorix::Brain::Gestures::Table{};
}

inline pelorix::Brain::Gestures::Sample at(double t, double x, double y, const char* zone = "none") {
    // Fields not set here keep their defaults; tests add distances or grounded afterwards.
    pelorix::Brain::Gestures::Sample s;
    s.t = t;
    s.x = x;
    s.y = y;
    s.zone = zone;
    return s;
}

} // namespace lifetest
