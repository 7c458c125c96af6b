#pragma once
// Touch zones: simple solids on the bones of a character's model, read from its zones file, placed
// on the posed skeleton, flattened into the pet window and hit-tested there. Window points have x to
// the right and y downward; a flat zone's z is its depth toward the viewer (larger is nearer).
#include "model/Math.h"
#include "platform/RawEnum.h"
#include "platform/Result.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {
class GLTFModel;
}

namespace pelorix::Brain::Zones {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Capsule {
    Vec3 from, to;
    double radius = 0;
    friend bool operator==(const Capsule&, const Capsule&) = default;
};
struct Sphere {
    Vec3 center;
    double radius = 0;
    friend bool operator==(const Sphere&, const Sphere&) = default;
};
struct Point {
    Vec3 at;
    friend bool operator==(const Point&, const Point&) = default;
};
// The solid of one zone, in its bone's space.
using Shape = std::variant<Capsule, Sphere, Point>;

struct Zone {
    std::string id;
    std::string bone;
    Shape shape;
    std::optional<std::string> side;
    friend bool operator==(const Zone&, const Zone&) = default;
};

struct File {
    std::vector<std::string> ids;
    std::vector<Zone> zones;
    friend bool operator==(const File&, const File&) = default;
};

// A zone on the posed skeleton, in the model's world space.
struct WorldZone {
    std::string id;
    std::string side;
    Vec3 a, b;
    double r = 0;
    bool point = false;
    friend bool operator==(const WorldZone&, const WorldZone&) = default;
};

// A zone flattened into the window: a capsule in the window plane with a depth at each end.
struct FlatZone {
    std::string id;
    std::string side;
    double ax = 0, ay = 0, az = 0;
    double bx = 0, by = 0, bz = 0;
    double r = 0;
    double area = 0;
    bool part = false; // lies wholly inside a zone of another name
    friend bool operator==(const FlatZone&, const FlatZone&) = default;
};

struct Hit {
    bool inside = false;
    std::string zone = "none";
    friend bool operator==(const Hit&, const Hit&) = default;
};

enum class On { pet, partner, none };

struct PairHit {
    bool inside = false;
    std::string zone = "none";
    On on = On::none;
    friend bool operator==(const PairHit&, const PairHit&) = default;
};

struct Aim {
    std::string id;
    double x = 0, y = 0, r = 0;
    friend bool operator==(const Aim&, const Aim&) = default;
};

// The reader's refusal.
struct Malformed {
    std::string message;
    friend bool operator==(const Malformed&, const Malformed&) = default;
};

struct WindowPoint {
    double x = 0, y = 0;
};

// 16 numbers, a 4 × 4 matrix column after column.
using Matrix = std::vector<double>;
using BoneWorld = std::function<std::optional<Matrix>(const std::string& bone)>;
using ToWindow = std::function<WindowPoint(const Vec3&)>;

// The depth tolerance factor of the hit tests and the aims.
inline constexpr double level = 0.7;

Result<File, Malformed> readZones(std::string_view data, const std::vector<std::string>& ids);
// The same from a value already parsed; a null pointer stands for an absent value.
Result<File, Malformed> readZones(const nlohmann::json* value, const std::vector<std::string>& ids);

// Zones whose bone is unknown, or whose matrix has fewer than 16 numbers, are left out.
std::vector<WorldZone> placeZones(const File& file, const BoneWorld& boneWorld);
// The same on a pose of a model: each bone is the model's node of that name, at its world matrix.
std::vector<WorldZone> placeZones(const File& file, const GLTFModel& model, std::span<const Mat4f> world);
std::vector<FlatZone> flatten(const std::vector<WorldZone>& zones, const ToWindow& toWindow,
                              double pointsPerUnit, double pointRadius);

// Missing entries of a short matrix read as NaN.
Vec3 transform(const Matrix& m, const Vec3& p);
double maxScale(const Matrix& m);

double distance(const FlatZone& zone, double x, double y);
std::string zoneAt(const std::vector<FlatZone>& zones, double x, double y);
std::optional<double> nearest(const std::vector<FlatZone>& zones, const std::vector<std::string>& ids,
                              double x, double y);
Hit hitTest(const std::vector<FlatZone>& zones, double x, double y, bool inside);
PairHit pairHit(const std::vector<FlatZone>& own, const std::vector<FlatZone>& other, double x, double y,
                bool inside);
std::vector<FlatZone> shiftZones(const std::vector<FlatZone>& zones, double dx, double dy);
// The top of a drawn head: the largest zone named "head" (a character may mark smaller parts of it
// apart), at the head's own x where it was seen and the zone's middle otherwise; none without a head
// zone, or where the numbers are no numbers.
std::optional<WindowPoint> headTop(const std::vector<FlatZone>& zones, std::optional<double> headX);
std::vector<Aim> aims(const std::vector<FlatZone>& zones, const std::vector<std::string>& ids);

} // namespace pelorix::Brain::Zones

PELORIX_RAW_NAMES(pelorix::Brain::Zones::On, "pet", "partner", "none");
