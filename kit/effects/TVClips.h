#pragma once
// The TV's pre-rendered clips: sprite sheets of up to 48 frames in a grid of fixed cells. Reads the
// clip list from a parsed JSON value (taking only clips whose file names are plain, safe names),
// says which cell shows at a time, and deals clips in shuffled order without repeating one back to
// back.
#include "protocol/Brain.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::TVClips {

struct SHEET {
    static constexpr int w = 224;
    static constexpr int h = 148;
    static constexpr int cols = 8;
    static constexpr int rows = 6;
    static constexpr double fpsMax = 12;
};
inline constexpr int maxClips = 1000;

struct Clip {
    std::string file;
    int frames = 1;
    double fps = 1;
    friend bool operator==(const Clip&, const Clip&) = default;
};

struct Cell {
    int n = 0;
    int x = 0, y = 0;
    int w = SHEET::w, h = SHEET::h;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Deals indices 0 … count − 1, each once per refill, never the last one dealt first after a refill.
struct Bag {
    Bag(int countIn, Random pickIn) : count(countIn), pick(std::move(pickIn)) {}
    // The next index, or −1 for an empty bag.
    int next();

    int count = 0;
    Random pick;
    std::vector<int> left;
    int last = -1;
};

// A stem of 1 to 64 bytes (a lower-case letter or digit, then lower-case letters, digits or "-"),
// a dot, and "jpg", "png" or "webp".
bool validFileName(std::string_view name);
// The clips of {"clips": [...]}: entries that break a rule are skipped; anything else gives none.
std::vector<Clip> readClips(const nlohmann::json* json);
// The cell of the sheet showing t seconds into the clip; the clip loops.
Cell frameAt(const Clip& clip, double t);

} // namespace pelorix::Brain::TVClips
