#include "CharacterModel.h"

#include "GlbWriter.h"
#include "Palette.h"
#include "Surface.h"
#include "character/Slots.h"
#include "platform/NumberText.h"

#include <span>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace pelorix::stagegen {
namespace {

namespace gw = gltfwrite;
constexpr double degrees = 3.141592653589793 / 180;
constexpr double fps = 20;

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

} // namespace

CharacterModel CharacterModel::build(const Description& d, const Character& c, const std::vector<std::uint8_t>& png) {
    CharacterModel out;
    const Surface surface = Surface::mesh(c.shapes, c.step);
    if (surface.positions.empty()) refuse(c.id + ": its shapes make no surface");
    if (surface.positions.size() > 65535) refuse(c.id + ": its surface has more than 65535 vertices; raise its step");
    double minY = 1e9, maxY = -1e9;
    for (const Vec3d& p : surface.positions) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double shift = minY;
    out.height = maxY - minY;
    const int hips = 0;
    const double hip = c.bones[hips].at.y - shift;
    if (!(hip > 0)) refuse(c.id + ": its hips lie below its feet");

    // Skin weights: each vertex follows the bones of the solids whose surfaces lie near it, each bone
    // by the inverse fourth power of its distance to the bone's segment.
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
    gw::Primitive prim;
    for (std::size_t v = 0; v < surface.positions.size(); ++v) {
        const Vec3d p = surface.positions[v];
        std::vector<double> ds;
        double dmin = 1e9;
        for (const Shape& s : c.shapes) {
            const double dv = (s.paint || s.carve) ? 1e9 : s.distance(p);
            ds.push_back(dv);
            dmin = std::min(dmin, dv);
        }
        std::set<int> candidates;
        for (std::size_t s = 0; s < c.shapes.size(); ++s)
            if (ds[s] <= dmin + std::max(0.02, 0.6 * c.shapes[s].blend))
                candidates.insert(c.shapes[s].bones.begin(), c.shapes[s].bones.end());
        std::vector<std::pair<double, int>> weights;
        for (int b : candidates) {
            const double dist = segmentDistance(p, segments[std::size_t(b)].first, segments[std::size_t(b)].second);
            const double w = 1.0 / std::pow(dist + 0.01, 4);
            weights.push_back({w, b});
        }
        std::sort(weights.begin(), weights.end(), [](auto& a, auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
        weights.resize(std::min<std::size_t>(4, weights.size()));
        double total = 0;
        for (auto& w : weights)
            total += w.first;
        // Tiny shares are dropped so that a vertex follows at most a few bones cleanly.
        std::array<float, 4> wv{0, 0, 0, 0};
        std::array<std::uint16_t, 4> jv{0, 0, 0, 0};
        double kept = 0;
        for (std::size_t k = 0; k < weights.size(); ++k)
            if (weights[k].first / total >= 0.02) kept += weights[k].first;
        std::size_t slot = 0;
        for (std::size_t k = 0; k < weights.size(); ++k) {
            if (weights[k].first / total < 0.02) continue;
            wv[slot] = float(weights[k].first / kept);
            jv[slot] = std::uint16_t(weights[k].second);
            ++slot;
        }
        float sum = 0;
        for (std::size_t k = 1; k < 4; ++k)
            sum += wv[k];
        wv[0] = 1.0f - sum;
        prim.positions.insert(prim.positions.end(), {float(p.x), float(p.y - shift), float(p.z)});
        const Vec3d n = surface.normals[v];
        prim.normals.insert(prim.normals.end(), {float(n.x), float(n.y), float(n.z)});
        const auto uv = swatchCentre(surface.colours[v]);
        prim.texcoords.insert(prim.texcoords.end(), {uv[0], uv[1]});
        prim.joints.insert(prim.joints.end(), jv.begin(), jv.end());
        prim.weights.insert(prim.weights.end(), wv.begin(), wv.end());
    }
    prim.indices = surface.indices;
    prim.material = 0;
    out.vertices = surface.positions.size();

    gw::Writer w;
    const bool winged = c.extraCharacter.contains("flame");
    gw::Material material;
    material.name = c.id;
    material.metallic = 0;
    material.roughness = 0.8f;
    material.baseColorImage = png;
    material.doubleSided = winged;
    w.addMaterial(material);
    const int mesh = w.addMesh({c.id, {prim}});

    // Node 0 is the root, then the bones in order, then the mesh node.
    const int boneBase = 1;
    const int meshNode = boneBase + int(c.bones.size());
    {
        gw::Node root;
        root.name = "pelorix_root";
        root.translation = std::array<float, 3>{0, float(-shift), 0};
        root.children = {boneBase, meshNode};
        w.addNode(root);
    }
    for (std::size_t i = 0; i < c.bones.size(); ++i) {
        const Bone& b = c.bones[i];
        gw::Node node;
        node.name = b.name;
        const Vec3d parentAt = b.parent >= 0 ? c.bones[std::size_t(b.parent)].at : Vec3d{0, 0, 0};
        const Vec3d t = b.at - parentAt;
        node.translation = std::array<float, 3>{float(t.x), float(t.y), float(t.z)};
        for (std::size_t k = 0; k < c.bones.size(); ++k)
            if (c.bones[k].parent == int(i)) node.children.push_back(boneBase + int(k));
        w.addNode(node);
    }
    gw::Skin skin;
    for (std::size_t i = 0; i < c.bones.size(); ++i) {
        skin.joints.push_back(boneBase + int(i));
        // The bind pose has no turns: each inverse bind matrix only moves the joint back to the origin.
        const Vec3d at = c.bones[i].at - Vec3d{0, shift, 0};
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(-at.x), float(-at.y), float(-at.z), 1};
        skin.inverseBind.insert(skin.inverseBind.end(), m, m + 16);
    }
    const int skinIndex = w.addSkin(skin);
    {
        gw::Node body;
        body.name = c.id + "_body";
        body.mesh = mesh;
        body.skin = skinIndex;
        w.addNode(body);
    }
    w.setRoots({0});

    OrderedJson clips = OrderedJson::array();
    const Pose rest = evaluate(c, Clip{}, 0);
    for (const Clip& clip : c.clips) {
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

        std::set<int> moved{hips};
        for (const Track& t : clip.tracks)
            moved.insert(t.bone);
        const std::size_t samples = std::size_t(std::ceil(clip.seconds * fps)) + 1;
        std::vector<Pose> poses;
        std::vector<float> times;
        for (std::size_t i = 0; i < samples; ++i) {
            const double t = clip.seconds * double(i) / double(samples - 1);
            times.push_back(float(t));
            poses.push_back(evaluate(c, clip, t));
        }
        gw::Clip gc;
        gc.name = clip.name;
        for (int b : moved) {
            gw::Channel rot;
            rot.node = boneBase + b;
            rot.path = "rotation";
            rot.times = times;
            Quatd previous{};
            for (const Pose& pose : poses) {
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
                move.times = times;
                const Vec3d t0 = c.bones[std::size_t(b)].at;
                for (const Pose& pose : poses) {
                    const auto& v = pose.values[std::size_t(b)];
                    move.values.insert(move.values.end(), {float(t0.x + v[3] * hip), float(t0.y + v[4] * hip),
                                                           float(t0.z + v[5] * hip)});
                }
                reduceKeys(move.times, move.values, 3, 2e-5);
                gc.channels.push_back(std::move(move));
            }
        }
        w.addClip(gc);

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
            refuse(where + ": no travel kind " + clip.travel);
        }
        clips.push_back(entry);
    }
    out.glb = w.glb();

    const std::string folder = c.id + "/";
    out.manifestEntry["model"] = folder + c.id + ".glb";
    out.manifestEntry["zones"] = folder + "zones.json";
    out.manifestEntry["clips"] = clips;
    for (auto it = c.extraManifest.begin(); it != c.extraManifest.end(); ++it)
        out.manifestEntry[it.key()] = ordered(it.value());

    OrderedJson& file = out.characterFile;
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

    OrderedJson ids = OrderedJson::array({"head", "mouth", "cheek", "neck", "belly", "back", "hips", "tail", "paw", "leg"});
    out.zonesFile["ids"] = ids;
    out.zonesFile["zones"] = OrderedJson::array();
    for (const Zone& z : c.zones) {
        OrderedJson zone = OrderedJson::object();
        for (const char* key : {"id", "bone", "shape", "from", "to", "center", "at", "radius", "side"})
            if (z.json.contains(key)) zone[key] = ordered(z.json[key]);
        out.zonesFile["zones"].push_back(zone);
    }

    static const std::map<std::string, std::string> pointBones = {
        {"head", "Head"}, {"neck", "Neck"}, {"chest", "Spine2"}, {"hips", "Hips"}};
    if (!c.extraManifest.contains("role"))
        for (const WearItem& item : d.wear) {
            const auto bone = pointBones.find(item.point);
            if (bone == pointBones.end()) refuse("props.json: wear " + item.id + ": no point " + item.point);
            const int b = c.bone(bone->second);
            if (b < 0) refuse(c.id + ": no bone " + c.prefix + bone->second + " for " + item.id);
            const auto& [anchor, scale] = c.anchors.at(item.anchor);
            const Vec3d at = (anchor + item.offset * scale - c.bones[std::size_t(b)].at) * (1 / out.height);
            const double size = rounded(item.size * scale / out.height);
            if (std::fabs(at.x) > 1 || std::fabs(at.y) > 1 || std::fabs(at.z) > 1 || !(size > 0 && size <= 1))
                refuse(c.id + ": the fit of " + item.id + " lies outside one pet height");
            out.fits[item.id] = {{"at", point(at)}, {"size", size}, {"turn", point(item.turn)}};
        }
    return out;
}

} // namespace pelorix::stagegen
