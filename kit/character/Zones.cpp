/*
 * Reads touch zones tied to bones, places them in the world, projects them to window shapes and
 * answers which zone a point touches. Data runs from readZones through placeZones to flatten,
 * whose FlatZone list feeds the queries. Each flat zone is a segment with a radius, and the
 * queries measure against its outline. The area and part values set by flatten decide between
 * overlapping zones in zoneAt, and aims applies matching precedence when it looks for a point to
 * touch, so the two must change together.
 */
#include "character/Zones.h"

#include "character/Slots.h"
#include "model/GLTFModel.h"
#include "platform/JSONText.h"
#include "protocol/Brain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace pelorix::Brain::Zones {
namespace {

using Json = nlohmann::json;
constexpr double pi = 3.141592653589793;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Failed<Malformed> refuse(std::string message) {
    return fail(Malformed{std::move(message)});
}

std::optional<Vec3> vector(const Json* value) {
    auto v = Slots::vector3(value);
    if (!v) return std::nullopt;
    return Vec3{v->x, v->y, v->z};
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ',';
        out += names[i];
    }
    return out;
}

double entry(const Matrix& m, std::size_t i) {
    return i < m.size() ? m[i] : nan;
}

// The parameter of the point of a segment nearest to p, 0…1; 0 for a segment of no length.
double along2(double px, double py, double ax, double ay, double bx, double by) {
    double vx = bx - ax, vy = by - ay;
    double vv = vx * vx + vy * vy;
    // Written as a negated comparison so that a NaN length also answers 0, and placed before the
    // division by vv.
    if (!(vv > 0)) return 0;
    return std::clamp(((px - ax) * vx + (py - ay) * vy) / vv, 0.0, 1.0);
}

double segment2(double px, double py, double ax, double ay, double bx, double by) {
    double t = along2(px, py, ax, ay, bx, by);
    return jsHypot({px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))});
}

double segment3(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 v{b.x - a.x, b.y - a.y, b.z - a.z};
    double vv = v.x * v.x + v.y * v.y + v.z * v.z;
    double t = 0;
    if (vv > 0) t = std::clamp(((p.x - a.x) * v.x + (p.y - a.y) * v.y + (p.z - a.z) * v.z) / vv, 0.0, 1.0);
    return jsHypot({p.x - (a.x + t * v.x), p.y - (a.y + t * v.y), p.z - (a.z + t * v.z)});
}

double segmentTo(const FlatZone& zone, double x, double y) {
    return segment2(x, y, zone.ax, zone.ay, zone.bx, zone.by);
}

// Depth is interpolated along the axis at the point nearest to (x, y), so a slanted limb can be in
// front at one end and behind at the other.
double depthAt(const FlatZone& zone, double x, double y) {
    double t = along2(x, y, zone.ax, zone.ay, zone.bx, zone.by);
    return zone.az + (zone.bz - zone.az) * t;
}

// The nearest zone by outline distance; the earlier of equally near zones stays.
std::optional<std::size_t> nearestIndex(const std::vector<FlatZone>& zones, double x, double y,
                                        double* best) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        double d = distance(zones[i], x, y);
        // Testing found first means *best is not read before it has been written. The caller may
        // use *best only when an index comes back.
        if (!found || d < *best) {
            found = i;
            *best = d;
        }
    }
    return found;
}

// Halves go up, also below zero: 0.125 becomes 0.13 and -0.125 becomes -0.12, where std::round
// would move the latter away from zero.
double roundHundredths(double v) {
    return std::floor(v * 100 + 0.5) / 100;
}

} // namespace

Result<File, Malformed> readZones(std::string_view data, const std::vector<std::string>& ids) {
    const auto value = JSONText::parseJson(data);
    if (!value) return refuse("zones: not a zones file");
    return readZones(&*value, ids);
}

// Unlike the outfit readers, this one is strict: one malformed zone refuses the whole file, so a
// returned File holds each zone that was written.
Result<File, Malformed> readZones(const Json* value, const std::vector<std::string>& ids) {
    const Json* zones = Slots::member(value, "zones");
    const Json* fileIds = Slots::member(value, "ids");
    if (!zones || !zones->is_array() || !fileIds || !fileIds->is_array())
        return refuse("zones: not a zones file");

    std::vector<std::string> written;
    for (const auto& element : *fileIds)
        written.push_back(element.is_null() ? std::string() : Slots::text(&element));
    // The ids must match in order as well as in content: "head,belly" against "belly,head" is
    // refused. A null element counts as an empty string.
    if (joined(written) != joined(ids)) return refuse("zones: the ids differ from the bridge's");

    File file;
    file.ids = ids;
    for (const auto& element : *zones) {
        const Json* idValue = Slots::member(&element, "id");
        const Json* boneValue = Slots::member(&element, "bone");
        const Json* shapeValue = Slots::member(&element, "shape");
        auto radius = JSONText::finiteNumber(JSONText::member(&element, "radius"));
        // The type tests come before get_ref, which throws on a value that is not a string; the
        // short-circuit keeps that order.
        bool wellFormed =
            idValue && idValue->is_string() &&
            std::find(ids.begin(), ids.end(), idValue->get_ref<const std::string&>()) != ids.end() &&
            boneValue && boneValue->is_string() && shapeValue && shapeValue->is_string();
        std::optional<Shape> shape;
        if (wellFormed) {
            const auto& kind = shapeValue->get_ref<const std::string&>();
            if (kind == "capsule") {
                auto from = vector(Slots::member(&element, "from"));
                auto to = vector(Slots::member(&element, "to"));
                // Capsules and spheres need a radius above 0, while a point ignores the radius
                // because flatten supplies one. An unknown kind leaves shape empty and so ends in
                // the refusal below.
                if (from && to && radius && *radius > 0) shape = Capsule{*from, *to, *radius};
            } else if (kind == "sphere") {
                auto center = vector(Slots::member(&element, "center"));
                if (center && radius && *radius > 0) shape = Sphere{*center, *radius};
            } else if (kind == "point") {
                auto at = vector(Slots::member(&element, "at"));
                if (at) shape = Point{*at};
            }
        }
        if (!shape) return refuse("zones: a " + Slots::text(idValue) + " zone is malformed");
        Zone given{idValue->get<std::string>(), boneValue->get<std::string>(), *shape, std::nullopt};
        // The side is optional, and a value that is not a string is dropped without refusing the
        // zone.
        const Json* side = Slots::member(&element, "side");
        if (side && side->is_string()) given.side = side->get<std::string>();
        file.zones.push_back(std::move(given));
    }
    return file;
}

// Applies the matrix to a position, translation included. The bottom row is not read, so the
// matrix is taken to be affine.
Vec3 transform(const Matrix& m, const Vec3& p) {
    return Vec3{entry(m, 0) * p.x + entry(m, 4) * p.y + entry(m, 8) * p.z + entry(m, 12),
                entry(m, 1) * p.x + entry(m, 5) * p.y + entry(m, 9) * p.z + entry(m, 13),
                entry(m, 2) * p.x + entry(m, 6) * p.y + entry(m, 10) * p.z + entry(m, 14)};
}

// The longest of the three axis columns: scaling by 1, 2 and 3 answers 3. Under uneven scaling a
// zone's radius therefore grows by the largest factor.
double maxScale(const Matrix& m) {
    double largest = 0;
    for (std::size_t column = 0; column < 3; ++column) {
        double a = entry(m, column * 4), b = entry(m, column * 4 + 1), c = entry(m, column * 4 + 2);
        double squared = a * a + b * b + c * c;
        // Needs its own test because std::max(largest, NaN) would keep largest and hide the NaN.
        if (std::isnan(squared)) return nan;
        largest = std::max(largest, squared);
    }
    return std::sqrt(largest);
}

std::vector<WorldZone> placeZones(const File& file, const GLTFModel& model, std::span<const Mat4f> world) {
    return placeZones(file, [&](const std::string& bone) -> std::optional<Matrix> {
        const auto index = model.node(bone);
        // A bone the model lacks, or whose index lies beyond the given matrices, counts as
        // unknown, and its zones are left out.
        if (!index || *index >= world.size()) return std::nullopt;
        Matrix m(16);
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t r = 0; r < 4; ++r)
                m[c * 4 + r] = double(world[*index].columns[c][r]);
        return m;
    });
}

// Zones keep the file's order, but those on unknown bones are dropped, so an index into the result
// need not match one into file.zones.
std::vector<WorldZone> placeZones(const File& file, const BoneWorld& boneWorld) {
    std::vector<WorldZone> placed;
    if (!boneWorld) return placed;
    for (const auto& given : file.zones) {
        auto matrix = boneWorld(given.bone);
        // A matrix short of 16 numbers cannot place anything truthfully: the bone counts as unknown.
        if (!matrix || matrix->size() < 16) continue;
        WorldZone zone;
        zone.id = given.id;
        zone.side = given.side.value_or("");
        if (const auto* capsule = std::get_if<Capsule>(&given.shape)) {
            zone.a = transform(*matrix, capsule->from);
            zone.b = transform(*matrix, capsule->to);
            zone.r = capsule->radius * maxScale(*matrix);
        } else if (const auto* sphere = std::get_if<Sphere>(&given.shape)) {
            // A sphere is a capsule whose ends coincide, which lets the later steps treat each
            // shape as a segment with a radius.
            zone.a = zone.b = transform(*matrix, sphere->center);
            zone.r = sphere->radius * maxScale(*matrix);
        } else if (const auto* point = std::get_if<Point>(&given.shape)) {
            zone.a = zone.b = transform(*matrix, point->at);
            zone.r = 0;
            zone.point = true;
        }
        placed.push_back(std::move(zone));
    }
    return placed;
}

std::vector<FlatZone> flatten(const std::vector<WorldZone>& zones, const ToWindow& toWindow,
                              double pointsPerUnit, double pointRadius) {
    std::vector<FlatZone> flat;
    flat.reserve(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const WorldZone& z = zones[i];
        FlatZone f;
        f.id = z.id;
        f.side = z.side;
        // A point zone has no size of its own, so it gets a fixed window radius that does not
        // change with pointsPerUnit.
        f.r = z.point ? pointRadius : z.r * pointsPerUnit;
        // Without a projection the coordinates become NaN, and the comparison in zoneAt then never
        // counts the zone as touched.
        WindowPoint a = toWindow ? toWindow(z.a) : WindowPoint{nan, nan};
        WindowPoint b = toWindow ? toWindow(z.b) : WindowPoint{nan, nan};
        f.ax = a.x;
        f.ay = a.y;
        f.bx = b.x;
        f.by = b.y;
        // Depth uses the same scale as the radii because zoneAt compares depth differences with a
        // share of the radius.
        f.az = z.a.z * pointsPerUnit;
        f.bz = z.b.z * pointsPerUnit;
        double length = jsHypot({f.bx - f.ax, f.by - f.ay});
        // A rectangle plus two half discs: length 10 and radius 2 give 40 + 12.57 = 52.57.
        f.area = length * 2 * f.r + pi * f.r * f.r;
        for (std::size_t j = 0; j < zones.size() && !f.part; ++j) {
            const WorldZone& o = zones[j];
            if (j == i || o.id == z.id || o.point) continue;
            double tolerance = std::max(o.r, 1.0) * 1e-9;
            // A zone is a part when it lies wholly inside a zone with another id, measured in
            // world units. Testing both ends is enough, since no point between them is farther
            // from the other axis than the farther end. With o.r at 1, a sphere of radius 0.3
            // centred 0.6 from the axis reaches 0.9 and is a part; centred at 0.8 it reaches 1.1
            // and is not.
            double reach = std::max(segment3(z.a, o.a, o.b), segment3(z.b, o.a, o.b)) + z.r;
            if (o.r + tolerance >= reach) f.part = true;
        }
        flat.push_back(std::move(f));
    }
    return flat;
}

// Signed: negative inside, 0 on the outline. With radius 5, a point 3 from the axis answers -2.
double distance(const FlatZone& zone, double x, double y) {
    return segmentTo(zone, x, y) - zone.r;
}

std::string zoneAt(const std::vector<FlatZone>& zones, double x, double y) {
    const FlatZone* best = nullptr;
    for (const auto& z : zones) {
        if (!(distance(z, x, y) <= 0)) continue;
        if (!best) {
            best = &z;
            continue;
        }
        bool replace = false;
        // A part beats a whole zone, since the zone around it would otherwise hide it. Between two
        // parts the smaller area wins. Between two whole zones the greater depth wins, unless the
        // difference is within the tolerance; then the smaller area does. On a full tie the
        // earlier zone stays.
        if (z.part && !best->part)
            replace = true;
        else if (z.part && best->part)
            replace = z.area < best->area;
        else if (!z.part && !best->part) {
            double dz = depthAt(z, x, y) - depthAt(*best, x, y);
            double tolerance = level * std::min(z.r, best->r) + 1e-9;
            replace = dz > tolerance || (-tolerance <= dz && dz <= tolerance && z.area < best->area);
        }
        if (replace) best = &z;
    }
    return best ? best->id : "none";
}

std::optional<double> nearest(const std::vector<FlatZone>& zones, const std::vector<std::string>& ids,
                              double x, double y) {
    std::optional<double> best;
    for (const auto& z : zones) {
        if (std::find(ids.begin(), ids.end(), z.id) == ids.end()) continue;
        double d = distance(z, x, y);
        if (!best || d < *best) best = d;
    }
    return best;
}

// Once the point is inside, a miss falls back to the nearest zone however far away it is, so
// "none" comes back as the zone only when there is none to choose.
Hit hitTest(const std::vector<FlatZone>& zones, double x, double y, bool inside) {
    if (!inside) return Hit{false, "none"};
    std::string zone = zoneAt(zones, x, y);
    if (zone != "none") return Hit{true, zone};
    double best = 0;
    auto index = nearestIndex(zones, x, y, &best);
    return Hit{true, index ? zones[*index].id : "none"};
}

// A direct touch on own wins over one on other, even where they overlap. Only when both miss do
// the nearest outlines compete.
PairHit pairHit(const std::vector<FlatZone>& own, const std::vector<FlatZone>& other, double x, double y,
                bool inside) {
    if (!inside) return PairHit{false, "none", On::none};
    std::string zone = zoneAt(own, x, y);
    if (zone != "none") return PairHit{true, zone, On::pet};
    if (!other.empty()) {
        zone = zoneAt(other, x, y);
        if (zone != "none") return PairHit{true, zone, On::partner};
        double ownBest = 0, otherBest = 0;
        auto ownIndex = nearestIndex(own, x, y, &ownBest);
        auto otherIndex = nearestIndex(other, x, y, &otherBest);
        // The strict comparison gives own a tie: at 4 away from each, the hit goes to the pet.
        if (otherIndex && (!ownIndex || otherBest < ownBest))
            return PairHit{true, other[*otherIndex].id, On::partner};
        if (ownIndex) return PairHit{true, own[*ownIndex].id, On::pet};
        return PairHit{true, "none", On::none};
    }
    double best = 0;
    auto index = nearestIndex(own, x, y, &best);
    if (index) return PairHit{true, own[*index].id, On::pet};
    return PairHit{true, "none", On::none};
}

// Only window positions move. Radius, area, depth and part do not depend on a common shift, so
// flatten need not run again.
std::vector<FlatZone> shiftZones(const std::vector<FlatZone>& zones, double dx, double dy) {
    if (!(std::fabs(dx) > 0) && !(std::fabs(dy) > 0)) return zones;
    std::vector<FlatZone> moved = zones;
    for (auto& z : moved) {
        z.ax += dx;
        z.bx += dx;
        z.ay += dy;
        z.by += dy;
    }
    return moved;
}

std::optional<WindowPoint> headTop(const std::vector<FlatZone>& zones, std::optional<double> headX) {
    const FlatZone* best = nullptr;
    for (const auto& z : zones)
        if (z.id == "head" && (!best || z.area > best->area)) best = &z;
    if (!best) return std::nullopt;
    // Window y grows downward, so the top is the smaller end less the radius: ends at 50 and 70
    // with radius 20 give 30.
    const WindowPoint top{headX.value_or((best->ax + best->bx) / 2), std::min(best->ay, best->by) - best->r};
    if (!std::isfinite(top.x) || !std::isfinite(top.y)) return std::nullopt;
    return top;
}

// For each id, looks in its largest zone for the point with the most room around it. Ids without a
// zone are skipped, so the result can be shorter than ids and is matched by the id in each Aim.
std::vector<Aim> aims(const std::vector<FlatZone>& zones, const std::vector<std::string>& ids) {
    std::vector<Aim> result;
    for (const auto& id : ids) {
        const FlatZone* target = nullptr;
        for (const auto& z : zones)
            if (z.id == id && (!target || z.area > target->area)) target = &z;
        if (!target) continue;
        const FlatZone& zone = *target;

        std::vector<const FlatZone*> rivals;
        for (const auto& r : zones) {
            if (r.id == zone.id) continue;
            bool rival = false;
            if (!zone.part) {
                if (r.part)
                    rival = true;
                else {
                    // The widest lead r could have at either end, not the depth at one point. With
                    // the zone spanning 0 to 10 and r spanning 5 to 8, the lead is 8, so r can be
                    // a rival even where it lies behind.
                    double o = std::max(r.az, r.bz) - std::min(zone.az, zone.bz);
                    double t = level * std::min(zone.r, r.r) + 1e-9;
                    rival = o > t || (o >= -t && r.area < zone.area);
                }
            } else if (r.part) {
                rival = r.area < zone.area;
            }
            if (rival) rivals.push_back(&r);
        }
        auto clearance = [&](double px, double py) {
            // The room at a point is the smaller of its depth inside this zone and its distance to
            // the nearest rival outline; it is negative outside the zone or inside a rival. At 10
            // deep with a rival 4 away, the room is 4.
            double k = zone.r - segmentTo(zone, px, py);
            for (const FlatZone* r : rivals)
                k = std::min(k, segmentTo(*r, px, py) - r->r);
            return k;
        };

        double mx = (zone.ax + zone.bx) / 2, my = (zone.ay + zone.by) / 2;
        double px = mx, py = my;
        double c = clearance(mx, my);
        // Starting from 0 means a candidate must have real room to replace the middle. If none
        // does, the middle is returned with a clearance of 0.
        if (c < 0) c = 0;
        double lx = zone.bx - zone.ax, ly = zone.by - zone.ay;
        double length = jsHypot({lx, ly});
        for (int v = 0; v <= 8; ++v) {
            for (int f = -4; f <= 4; ++f) {
                double cx, cy;
                if (length > 0) {
                    double ux = lx / length, uy = ly / length;
                    // Nine steps along the axis by nine across it, up to 0.8 of the radius to
                    // either side; (-uy, ux) is the unit normal. With length 16 and radius 10, v =
                    // 2 and f = 4 lie 4 along and 8 aside.
                    cx = zone.ax + lx * v / 8 + (-uy) * (f / 5.0) * zone.r;
                    cy = zone.ay + ly * v / 8 + ux * (f / 5.0) * zone.r;
                } else {
                    // Without an axis the grid is a square about the middle. Its corners lie 1.13
                    // radii out, so their clearance is negative and they are not chosen.
                    cx = mx + (v - 4) / 5.0 * zone.r;
                    cy = my + f / 5.0 * zone.r;
                }
                double k = clearance(cx, cy);
                bool better = k > c + 1e-9;
                // Among candidates with equal room the one closer to the middle wins, so scan
                // order does not pull the aim to one side.
                if (!better && std::fabs(k - c) <= 1e-9)
                    better = jsHypot({cx - mx, cy - my}) < jsHypot({px - mx, py - my});
                if (better) {
                    px = cx;
                    py = cy;
                    c = k;
                }
            }
        }
        // The position is rounded, but the clearance is cut down so it does not overstate the room
        // found: 4.567 becomes 4.56.
        result.push_back(Aim{id, roundHundredths(px), roundHundredths(py), std::floor(c * 100) / 100});
    }
    return result;
}

} // namespace pelorix::Brain::Zones
