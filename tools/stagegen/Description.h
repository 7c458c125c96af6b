#pragma once
// The readable description the stage folder is generated from (tools/stagegen/description/): the
// palette, each character's bones, solids, zones, eyes and jaw, the clip sets, the props, the worn
// items and the authored data files. Reading it checks every reference; a fault is refused with the
// place it sits at, e.g. "stage.json: pets.fox.zones[2]: no bone mixamorigTail9".
#include "Shape.h"

#include <array>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::stagegen {

using Json = nlohmann::json;

// Why a description cannot be built, with the place of the fault.
struct Refused {
    std::string message;
};

struct Swatch {
    std::string name;
    std::array<int, 3> rgb{};
    std::string hex;
};

struct Bone {
    std::string name; // full name, prefix included
    int parent = -1;
    Vec3d at{};       // model space, bind pose
    std::optional<Vec3d> tip{};
};

// One value over a clip's time: eased keys, or a sine wave inside a window.
struct Curve {
    std::vector<std::array<double, 2>> keys{};
    bool wave = false;
    double amp = 0, cycles = 1, phase = 0, offset = 0, from = 0, to = -1, fade = 0;
    double at(double t, double seconds) const;
};

struct Track {
    int bone = -1;
    int channel = 0; // 0-2: rotation about x, y, z in degrees; 3-5: translation in hip heights
    Curve curve{};
    double sign = 1;  // -1 mirrors a left side's turn onto the right
    double shift = 0; // seconds the curve runs behind (a right side in opposition)
};

struct Clip {
    std::string name;
    double seconds = 1;
    bool loop = false;
    bool freePose = false; // starts or ends away from the idle pose (falls, rises, tumbles)
    std::string group;
    std::string travel; // "", "stride" or "rise"
    std::vector<Track> tracks{};
};

struct Zone {
    Json json; // id, shape, side; the vectors made bone-local
};

struct Character {
    std::string id;
    std::string prefix;
    std::vector<Bone> bones{};
    std::vector<Shape> shapes{};
    std::vector<Clip> clips{};
    double step = 0.016;
    std::string strideBone;
    std::vector<Zone> zones{};
    std::optional<Json> eyes{};
    std::optional<Json> jaw{};
    std::map<std::string, std::pair<Vec3d, double>> anchors{}; // model point and scale
    Json slots = Json::object();
    Json extraCharacter = Json::object();
    Json extraManifest = Json::object();

    int bone(const std::string& shortName) const;
};

// A part of a prop or worn item: a node with its solids, meshed in its own space.
struct Part {
    std::string name;
    int parent = -1;
    Vec3d at{};
    std::vector<Shape> shapes{};
    std::string material; // material name; the palette is its texture
};

struct Model {
    std::string id;
    std::string file; // path in the stage folder
    double step = 0.02;
    std::vector<Part> parts{};
    bool wear = false;
};

struct WearItem {
    std::string id, slot, point, anchor;
    Vec3d offset{}; // in anchor scales
    double size = 1; // in anchor scales
    Vec3d turn{};
};

struct Description {
    std::vector<Swatch> palette{};
    std::vector<Character> characters{};
    std::vector<Model> models{};
    std::vector<WearItem> wear{};
    Json packs = Json::array();
    Json outfitPacks = Json::array();
    std::map<std::string, std::string> dataFiles{}; // stage path to its bytes, as authored

    int swatch(const std::string& name) const;

    static Description read(const std::filesystem::path& folder); // throws Refused
};

} // namespace pelorix::stagegen
