#include "CharacterModel.h"

#include "GlbWriter.h"
#include "NodeTree.h"
#include "Palette.h"
#include "Surface.h"
#include "character/Slots.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <span>

namespace pelorix::stagegen {
namespace {

namespace gw = gltfwrite;
constexpr double degrees = 3.141592653589793 / 180;
constexpr double fps = 60;

[[noreturn]] void refuse(const std::string& what) {
    throw Refused{what};
}

double rounded(double v, double unit = 10000) {
    return std::round(v * unit) / unit + 0.0;
}

OrderedJson point(Vec3d v) {
    return OrderedJson::array({rounded(v.x), rounded(v.y), rounded(v.z)});
}

struct Pose {
    std::vector<std::array<double, 6>> values; // per bone: turns in degrees, moves in hip heights
};

Pose evaluate(const Character& c, const Clip& clip, double t) {
    Pose pose;
    pose.values.assign(c.bones.size(), {0, 0, 0, 0, 0, 0});
    for (const Track& track : clip.tracks) {
        double local = t;
        if (track.shift != 0) {
            local = std::fmod(t - track.shift + clip.seconds, clip.seconds);
            if (t >= clip.seconds - 1e-9) local = std::fmod(clip.seconds - track.shift, clip.seconds);
        }
        pose.values[std::size_t(track.bone)][std::size_t(track.channel)] +=
            track.sign * track.curve.at(local, clip.seconds);
    }
    return pose;
}

Quatd turnOf(const std::array<double, 6>& v) {
    const Quatd qx = Quatd::axisAngle({1, 0, 0}, v[0] * degrees);
    const Quatd qy = Quatd::axisAngle({0, 1, 0}, v[1] * degrees);
    const Quatd qz = Quatd::axisAngle({0, 0, 1}, v[2] * degrees);
    return (qz * qy * qx).normalized();
}

// World matrices of the bones in a pose, the root's shift included.
std::vector<Mat4d> bonesWorld(const Character& c, const Pose& pose, double shift, double hip) {
    std::vector<Mat4d> world(c.bones.size());
    for (std::size_t i = 0; i < c.bones.size(); ++i) {
        const Bone& b = c.bones[i];
        const Vec3d parentAt = b.parent >= 0 ? c.bones[std::size_t(b.parent)].at : Vec3d{0, -shift, 0};
        const auto& v = pose.values[i];
        const Vec3d move = Vec3d{v[3], v[4], v[5]} * hip;
        const Mat4d local = Mat4d::compose(b.at - parentAt + move, turnOf(v), {1, 1, 1});
        world[i] = (b.parent >= 0 ? world[std::size_t(b.parent)] : Mat4d::identity()) * local;
    }
    return world;
}

double segmentDistance(Vec3d p, Vec3d a, Vec3d b) {
    const Vec3d ab = b - a;
    const double l2 = dot(ab, ab);
    const double t = l2 > 0 ? std::clamp(dot(p - a, ab) / l2, 0.0, 1.0) : 0.0;
    const Vec3d d = p - (a + ab * t);
    return std::sqrt(dot(d, d));
}

// Keys of one channel: sampled evenly, then every key a straight line through its neighbours gives
// back within the tolerance is dropped.
void reduceKeys(std::vector<float>& times, std::vector<float>& values, std::size_t width, double tolerance) {
    const std::size_t n = times.size();
    if (n <= 2) return;
    auto value = [&](std::size_t i, std::size_t k) { return double(values[i * width + k]); };
    std::vector<std::size_t> kept{0};
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const std::size_t a = kept.back(), b = i + 1;
        bool fits = true;
        for (std::size_t m = a + 1; m < b && fits; ++m) {
            const double s = (double(times[m]) - times[a]) / (double(times[b]) - times[a]);
            for (std::size_t k = 0; k < width; ++k)
                if (std::fabs(value(a, k) + (value(b, k) - value(a, k)) * s - value(m, k)) > tolerance) fits = false;
        }
        if (!fits) kept.push_back(i);
    }
    kept.push_back(n - 1);
    std::vector<float> t2, v2;
    for (std::size_t i : kept) {
        t2.push_back(times[i]);
        for (std::size_t k = 0; k < width; ++k)
            v2.push_back(values[i * width + k]);
    }
    times = std::move(t2);
    values = std::move(v2);
}

OrderedJson ordered(const Json& value) {
    return OrderedJson::parse(value.dump());
}

OrderedJson inOrder(const Json& value, std::initializer_list<const char*> keys) {
    OrderedJson out = OrderedJson::object();
    for (const char* key : keys)
        if (value.contains(key)) out[key] = ordered(value[key]);
    for (auto it = value.begin(); it != value.end(); ++it)
        if (!out.contains(it.key())) out[it.key()] = ordered(it.value());
    return out;
}

OrderedJson eyesOrdered(const Json& eyes) {
    return inOrder(eyes, {"bone", "at", "out", "size", "lid", "lash"});
}

OrderedJson jawOrdered(const Json& jaw) {
    return inOrder(jaw, {"bone", "lip", "axis", "open"});
}

bool samePose(const Pose& a, const Pose& b, double turn, double move, std::string& bone, const Character& c) {
    for (std::size_t i = 0; i < a.values.size(); ++i)
        for (std::size_t k = 0; k < 6; ++k)
            if (std::fabs(a.values[i][k] - b.values[i][k]) > (k < 3 ? turn : move)) {
                bone = c.bones[i].name;
                return false;
            }
    return true;
}

constexpr int hips = 0; // the first bone, the only one without a parent
// Node 0 is the root, then the bones in order, then the mesh node.
constexpr int boneBase = 1;

// How the character stands: the surface's lowest point goes to the floor, and the hips' height over
// it is the unit of the clips' moves.
struct Stance {
    double shift = 0; // the height of the lowest point in the description's space
    double height = 0;
    double hip = 0;
};

Stance stanceOf(const Character& c, const Surface& surface) {
    if (surface.positions.empty()) refuse(c.id + ": its shapes make no surface");
    if (surface.positions.size() > 65535) refuse(c.id + ": its surface has more than 65535 vertices; raise its step");
    double minY = 1e9, maxY = -1e9;
    for (const Vec3d& p : surface.positions) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Stance stance;
    stance.shift = minY;
    stance.height = maxY - minY;
    stance.hip = c.bones[hips].at.y - stance.shift;
    if (!(stance.hip > 0)) refuse(c.id + ": its hips lie below its feet");
    return stance;
}

// Each bone's segment: from its point to its tip, else to its first child, else no longer than the point.
std::vector<std::pair<Vec3d, Vec3d>> boneSegments(const Character& c) {
    std::vector<std::pair<Vec3d, Vec3d>> segments;
    for (std::size_t i = 0; i < c.bones.size(); ++i) {
        const Bone& b = c.bones[i];
        Vec3d end = b.at;
        if (b.tip) {
            end = *b.tip;
        } else {
            for (std::size_t k = 0; k < c.bones.size(); ++k)
                if (c.bones[k].parent == int(i)) {
                    end = c.bones[k].at;
                    break;
                }
        }
        segments.push_back({b.at, end});
    }
    return segments;
}

struct SkinWeights {
    std::array<float, 4> weights{0, 0, 0, 0};
    std::array<std::uint16_t, 4> joints{0, 0, 0, 0};
};

// Skin weights: each vertex follows the bones of the solids whose surfaces lie near it, each bone
// by the inverse fourth power of its distance to the bone's segment.
SkinWeights skinWeights(const std::vector<Shape>& shapes, const std::vector<std::pair<Vec3d, Vec3d>>& segments,
                        Vec3d p) {
    std::vector<double> ds;
    double dmin = 1e9;
    for (const Shape& s : shapes) {
        const double dv = (s.paint || s.carve) ? 1e9 : s.distance(p);
        ds.push_back(dv);
        dmin = std::min(dmin, dv);
    }
    // A bone's share fades smoothly with how much farther its solid lies than the nearest one, so
    // that weights change gradually across the seam where two solids blend (a sudden change there
    // tears the skin into a stretched sheet when the limb moves).
    std::map<int, double> share;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const double reach = std::max(0.04, 1.5 * shapes[s].blend);
        const double x = (ds[s] - dmin) / reach;
        if (x >= 1) continue;
        const double f = 1 - x * x * (3 - 2 * x);
        for (int bone : shapes[s].bones)
            share[bone] = std::max(share[bone], f);
    }
    std::vector<std::pair<double, int>> weights;
    for (const auto& [b, f] : share) {
        const double dist =
            segmentDistance(p, segments[std::size_t(b)].first, segments[std::size_t(b)].second);
        const double w = f / std::pow(dist + 0.01, 4);
        if (w > 0) weights.push_back({w, b});
    }
    std::sort(weights.begin(), weights.end(), [](auto& a, auto& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    weights.resize(std::min<std::size_t>(4, weights.size()));
    double total = 0;
    for (auto& w : weights)
        total += w.first;
    // Tiny shares are dropped so that a vertex follows at most a few bones cleanly.
    SkinWeights out;
    double kept = 0;
    for (std::size_t k = 0; k < weights.size(); ++k)
        if (weights[k].first / total >= 0.02) kept += weights[k].first;
    std::size_t slot = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        if (weights[k].first / total < 0.02) continue;
        out.weights[slot] = float(weights[k].first / kept);
        out.joints[slot] = std::uint16_t(weights[k].second);
        ++slot;
    }
    float sum = 0;
    for (std::size_t k = 1; k < 4; ++k)
        sum += out.weights[k];
    out.weights[0] = 1.0f - sum;
    return out;
}

// The skinned body: the body's solids meshed as one surface and each limb's as its own, all in one
// list. A limb melted into the body tears the skin between them into a sheet when it swings away
// (an arm that hangs against the flank and rises above the head); meshed apart, it turns about its
// joint inside the body and only its own surface moves with it.
struct SkinnedSurface {
    Surface surface;
    std::vector<SkinWeights> skins;
};

SkinnedSurface skinnedSurface(const Character& c) {
    std::vector<std::string> limbs{""};
    for (const Shape& s : c.shapes)
        if (std::find(limbs.begin(), limbs.end(), s.limb) == limbs.end()) limbs.push_back(s.limb);
    const auto segments = boneSegments(c);
    SkinnedSurface out;
    for (const std::string& limb : limbs) {
        std::vector<Shape> shapes;
        for (const Shape& s : c.shapes)
            if (s.limb == limb || s.paint) shapes.push_back(s);
        const Surface part = Surface::mesh(shapes, c.step);
        const auto base = std::uint32_t(out.surface.positions.size());
        for (std::uint32_t i : part.indices)
            out.surface.indices.push_back(base + i);
        out.surface.positions.insert(out.surface.positions.end(), part.positions.begin(), part.positions.end());
        out.surface.normals.insert(out.surface.normals.end(), part.normals.begin(), part.normals.end());
        out.surface.colours.insert(out.surface.colours.end(), part.colours.begin(), part.colours.end());
        for (const Vec3d& p : part.positions)
            out.skins.push_back(skinWeights(shapes, segments, p));
    }
    return out;
}

// The body's one primitive, standing on the floor, skinned and coloured from the palette texture.
gw::Primitive bodyPrimitive(const Surface& surface, const std::vector<SkinWeights>& skins, double shift) {
    gw::Primitive prim;
    for (std::size_t v = 0; v < surface.positions.size(); ++v) {
        const Vec3d p = surface.positions[v];
        const SkinWeights& skin = skins[v];
        prim.positions.insert(prim.positions.end(), {float(p.x), float(p.y - shift), float(p.z)});
        const Vec3d n = surface.normals[v];
        prim.normals.insert(prim.normals.end(), {float(n.x), float(n.y), float(n.z)});
        const auto uv = swatchCentre(surface.colours[v]);
        prim.texcoords.insert(prim.texcoords.end(), {uv[0], uv[1]});
        prim.joints.insert(prim.joints.end(), skin.joints.begin(), skin.joints.end());
        prim.weights.insert(prim.weights.end(), skin.weights.begin(), skin.weights.end());
    }
    prim.indices = surface.indices;
    prim.material = 0;
    return prim;
}

// The root, the bones under it, the skin over the bones and the body node that draws the mesh with it.
void addSkeleton(gw::Writer& w, const Character& c, int mesh, double shift) {
    const int meshNode = boneBase + int(c.bones.size());
    const NodeTree bones = nodeTree(c.bones, boneBase);
    gw::Node root;
    root.name = "pelorix_root";
    root.translation = std::array<float, 3>{0, float(-shift), 0};
    root.children = bones.tops;
    root.children.push_back(meshNode);
    w.addNode(root);
    for (const gw::Node& bone : bones.nodes)
        w.addNode(bone);
    gw::Skin skin;
    for (std::size_t i = 0; i < c.bones.size(); ++i) {
        skin.joints.push_back(boneBase + int(i));
        // The bind pose has no turns: each inverse bind matrix only moves the joint back to the origin.
        const Vec3d at = c.bones[i].at - Vec3d{0, shift, 0};
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(-at.x), float(-at.y), float(-at.z), 1};
        skin.inverseBind.insert(skin.inverseBind.end(), m, m + 16);
    }
    gw::Node body;
    body.name = c.id + "_body";
    body.mesh = mesh;
    body.skin = w.addSkin(skin);
    w.addNode(body);
    w.setRoots({0});
}

// An idle clip starts in the rest pose, a loop closes, and any other clip but a free one starts and
// ends in the idle pose.
void checkClipPoses(const Character& c, const Clip& clip, const Pose& rest) {
    const std::string where = c.id + ": clip " + clip.name;
    const Pose first = evaluate(c, clip, 0), last = evaluate(c, clip, clip.seconds);
    std::string bone;
    if (clip.name == "idle" && !samePose(first, rest, 0.01, 0.0001, bone, c))
        refuse(where + ": does not start in the rest pose (" + bone + ")");
    if (clip.loop && !samePose(first, last, 0.5, 0.005, bone, c))
        refuse(where + ": its loop does not close (" + bone + ")");
    if (!clip.loop && !clip.freePose &&
        (!samePose(first, rest, 1, 0.01, bone, c) || !samePose(last, rest, 1, 0.01, bone, c)))
        refuse(where + ": does not start and end in the idle pose (" + bone + ")");
}

// A clip's poses at evenly spaced times, both ends included.
struct Samples {
    std::vector<float> times;
    std::vector<Pose> poses;
};

// The lowest point of the skinned surface in a pose, in the same space as the bones' world matrices.
double lowestPoint(const Character& c, const Surface& surface, const std::vector<SkinWeights>& skins,
                   const std::vector<Vec3d>& restAt, const Pose& pose, const Stance& stance) {
    const auto world = bonesWorld(c, pose, stance.shift, stance.hip);
    double lowest = 1e9;
    for (std::size_t v = 0; v < surface.positions.size(); ++v) {
        double y = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const float w = skins[v].weights[k];
            if (w == 0) continue;
            const std::size_t j = skins[v].joints[k];
            y += double(w) * world[j].transformPoint(surface.positions[v] - restAt[j]).y;
        }
        lowest = std::min(lowest, y);
    }
    return lowest;
}

// The floor holds the body: a pose whose lowest point would pass below the idle feet is raised by
// the hips until it rests on the floor, so a pet that tumbles, lies down or swings its tail low
// touches the screen's edge instead of vanishing into it. Poses that stay above it are left as
// they are (a jump or a climb still rises).
struct Floor {
    const Surface& surface;
    const std::vector<SkinWeights>& skins;
    std::vector<Vec3d> restAt;
    double floor = 0;
};

Floor floorOf(const Character& c, const Surface& surface, const std::vector<SkinWeights>& skins,
              const Stance& stance) {
    Floor f{surface, skins, {}, 0};
    const auto rest = bonesWorld(c, evaluate(c, Clip{}, 0), stance.shift, stance.hip);
    for (const Mat4d& m : rest)
        f.restAt.push_back(m.position());
    f.floor = lowestPoint(c, surface, skins, f.restAt, evaluate(c, Clip{}, 0), stance);
    return f;
}

void keepOnFloor(const Character& c, const Floor& floor, const Stance& stance, Pose& pose) {
    const double lowest = lowestPoint(c, floor.surface, floor.skins, floor.restAt, pose, stance);
    if (lowest < floor.floor) pose.values[hips][4] += (floor.floor - lowest) / stance.hip;
}

Samples sampleClip(const Character& c, const Clip& clip) {
    const std::size_t samples = std::size_t(std::ceil(clip.seconds * fps)) + 1;
    Samples out;
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = clip.seconds * double(i) / double(samples - 1);
        out.times.push_back(float(t));
        out.poses.push_back(evaluate(c, clip, t));
    }
    return out;
}

// The glTF clip: a turn channel for the hips and every bone a track moves, and the hips' moves.
gw::Clip animationOf(const Character& c, const Clip& clip, const Samples& samples, double hip) {
    std::set<int> moved{hips};
    for (const Track& t : clip.tracks)
        moved.insert(t.bone);
    gw::Clip gc;
    gc.name = clip.name;
    for (int b : moved) {
        gw::Channel rot;
        rot.node = boneBase + b;
        rot.path = "rotation";
        rot.times = samples.times;
        Quatd previous{};
        for (const Pose& pose : samples.poses) {
            Quatd q = turnOf(pose.values[std::size_t(b)]);
            if (dot(q, previous) < 0) q = -q;
            previous = q;
            rot.values.insert(rot.values.end(), {float(q.x), float(q.y), float(q.z), float(q.w)});
        }
        reduceKeys(rot.times, rot.values, 4, 2e-4);
        gc.channels.push_back(std::move(rot));
        if (b == hips) {
            gw::Channel move;
            move.node = boneBase + b;
            move.path = "translation";
            move.times = samples.times;
            const Vec3d t0 = c.bones[std::size_t(b)].at;
            for (const Pose& pose : samples.poses) {
                const auto& v = pose.values[std::size_t(b)];
                move.values.insert(move.values.end(), {float(t0.x + v[3] * hip), float(t0.y + v[4] * hip),
                                                       float(t0.z + v[5] * hip)});
            }
            reduceKeys(move.times, move.values, 3, 2e-5);
            gc.channels.push_back(std::move(move));
        }
    }
    return gc;
}

// The clip's entry in the manifest: its name, its length and, for a clip played in place, its travel.
OrderedJson clipEntry(const Character& c, const Clip& clip, const std::vector<Pose>& poses,
                      const Stance& stance) {
    const double shift = stance.shift, hip = stance.hip;
    OrderedJson entry = OrderedJson::object();
    entry["name"] = clip.name;
    entry["duration"] = clip.seconds;
    if (clip.travel == "stride") {
        // A foot in contact sweeps back by its whole range in half a cycle, so the body covers
        // twice that range per play: the travel that keeps the feet from sliding.
        const int foot = c.bone(c.strideBone);
        double lo = 1e9, hi = -1e9;
        for (const Pose& pose : poses) {
            const double z = bonesWorld(c, pose, shift, hip)[std::size_t(foot)].position().z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
        entry["inPlace"] = true;
        entry["travel"] = OrderedJson::array({0, 0, rounded(2 * (hi - lo) / hip)});
    } else if (clip.travel == "rise") {
        const double y0 = bonesWorld(c, poses.front(), shift, hip)[hips].position().y;
        const double y1 = bonesWorld(c, poses.back(), shift, hip)[hips].position().y;
        entry["inPlace"] = true;
        entry["travel"] = OrderedJson::array({0, rounded((y1 - y0) / hip), 0});
    } else if (!clip.travel.empty()) {
        refuse(c.id + ": clip " + clip.name + ": no travel kind " + clip.travel);
    }
    return entry;
}

// Every clip checked, written to the model and listed for the manifest.
OrderedJson addClips(gw::Writer& w, const Character& c, const Stance& stance, const Floor& floor) {
    OrderedJson clips = OrderedJson::array();
    const Pose rest = evaluate(c, Clip{}, 0);
    for (const Clip& clip : c.clips) {
        checkClipPoses(c, clip, rest);
        Samples samples = sampleClip(c, clip);
        for (Pose& pose : samples.poses)
            keepOnFloor(c, floor, stance, pose);
        w.addClip(animationOf(c, clip, samples, stance.hip));
        clips.push_back(clipEntry(c, clip, samples.poses, stance));
    }
    return clips;
}

OrderedJson manifestEntryOf(const Character& c, const OrderedJson& clips) {
    const std::string folder = c.id + "/";
    OrderedJson entry = OrderedJson::object();
    entry["model"] = folder + c.id + ".glb";
    entry["zones"] = folder + "zones.json";
    entry["clips"] = clips;
    for (auto it = c.extraManifest.begin(); it != c.extraManifest.end(); ++it)
        entry[it.key()] = ordered(it.value());
    return entry;
}

// The character file: paths, slots in the brain's order, clip groups, eyes, jaw and the rest as
// described.
OrderedJson characterFileOf(const Character& c) {
    const std::string folder = c.id + "/";
    OrderedJson file = OrderedJson::object();
    file["character"] = c.id;
    file["model"] = "assets/" + folder + c.id + ".glb";
    file["zones"] = "assets/" + folder + "zones.json";
    OrderedJson slots = OrderedJson::object();
    for (auto list : {std::span<const std::string_view>(Brain::Slots::slots), std::span<const std::string_view>(Brain::Slots::sceneSlots)})
        for (std::string_view slot : list)
            if (c.slots.contains(slot)) slots[std::string(slot)] = ordered(c.slots[std::string(slot)]);
    for (auto it = c.slots.begin(); it != c.slots.end(); ++it)
        if (!slots.contains(it.key())) refuse(c.id + ": no slot " + it.key());
    file["slots"] = slots;
    OrderedJson groups = OrderedJson::object();
    for (const char* g : {"mood", "interaction", "timeOfDay", "others"}) {
        groups[g] = OrderedJson::array();
        for (const Clip& clip : c.clips)
            if (clip.group == g) groups[g].push_back(clip.name);
    }
    for (const Clip& clip : c.clips)
        if (!groups.contains(clip.group)) refuse(c.id + ": clip " + clip.name + ": no group " + clip.group);
    file["groups"] = groups;
    if (c.eyes) file["eyes"] = eyesOrdered(*c.eyes);
    if (c.jaw) file["jaw"] = jawOrdered(*c.jaw);
    for (auto it = c.extraCharacter.begin(); it != c.extraCharacter.end(); ++it)
        file[it.key()] = ordered(it.value());
    return file;
}

OrderedJson zonesFileOf(const Character& c) {
    OrderedJson zones = OrderedJson::object();
    zones["ids"] =
        OrderedJson::array({"head", "mouth", "cheek", "neck", "belly", "back", "hips", "tail", "paw", "leg"});
    zones["zones"] = OrderedJson::array();
    for (const Zone& z : c.zones) {
        OrderedJson zone = OrderedJson::object();
        for (const char* key : {"id", "bone", "shape", "from", "to", "center", "at", "radius", "side"})
            if (z.json.contains(key)) zone[key] = ordered(z.json[key]);
        zones["zones"].push_back(zone);
    }
    return zones;
}

// Where each worn item sits on a pet (a character with a role wears nothing): at its bone, in pet
// heights.
OrderedJson fitsOf(const Description& d, const Character& c, double height) {
    OrderedJson fits = OrderedJson::object();
    static const std::map<std::string, std::string> pointBones = {
        {"head", "Head"}, {"neck", "Neck"}, {"chest", "Spine2"}, {"hips", "Hips"}};
    if (!c.extraManifest.contains("role"))
        for (const WearItem& item : d.wear) {
            const auto bone = pointBones.find(item.point);
            if (bone == pointBones.end()) refuse("props.json: wear " + item.id + ": no point " + item.point);
            const int b = c.bone(bone->second);
            if (b < 0) refuse(c.id + ": no bone " + c.prefix + bone->second + " for " + item.id);
            const auto& [anchor, scale] = c.anchors.at(item.anchor);
            const Vec3d at = (anchor + item.offset * scale - c.bones[std::size_t(b)].at) * (1 / height);
            const double size = rounded(item.size * scale / height);
            if (std::fabs(at.x) > 1 || std::fabs(at.y) > 1 || std::fabs(at.z) > 1 || !(size > 0 && size <= 1))
                refuse(c.id + ": the fit of " + item.id + " lies outside one pet height");
            fits[item.id] = {{"at", point(at)}, {"size", size}, {"turn", point(item.turn)}};
        }
    return fits;
}

} // namespace

CharacterModel CharacterModel::build(const Description& d, const Character& c,
                                     const std::vector<std::uint8_t>& png) {
    CharacterModel out;
    const auto [surface, skins] = skinnedSurface(c);
    const Stance stance = stanceOf(c, surface);
    out.height = stance.height;
    out.vertices = surface.positions.size();

    gw::Writer w;
    gw::Material material;
    material.name = c.id;
    material.metallic = 0;
    material.roughness = 0.8f;
    material.baseColorImage = png;
    material.doubleSided = c.extraCharacter.contains("flame"); // wings are seen from both sides
    w.addMaterial(material);
    const int mesh = w.addMesh({c.id, {bodyPrimitive(surface, skins, stance.shift)}});
    addSkeleton(w, c, mesh, stance.shift);
    const OrderedJson clips = addClips(w, c, stance, floorOf(c, surface, skins, stance));
    out.glb = w.glb();

    out.manifestEntry = manifestEntryOf(c, clips);
    out.characterFile = characterFileOf(c);
    out.zonesFile = zonesFileOf(c);
    out.fits = fitsOf(d, c, out.height);
    return out;
}

} // namespace pelorix::stagegen
