/*
 * Turns a description folder into one Description: stage.json gives the palette and characters,
 * props.json the models and wear items, and the data folder extra JSON files kept as text. Reading
 * stops at the first fault by throwing Refused with the place of the fault, so a caller gets a
 * whole Description or none. Names of bones, swatches and parents become indices into the lists
 * read so far, which makes the order matter: palette before shapes, bones before all that hangs on
 * them, characters before wear items. Those lists must not be reordered afterwards. Curve::at
 * later evaluates the curves that readCurve has checked, and leans on those checks.
 */
#include "Description.h"

#include "platform/JSONText.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

namespace pelorix::stagegen {
namespace {

namespace fs = std::filesystem;

// Joins place and fault into one message, such as "stage.json: palette[3].colour: is no #rrggbb in
// lower case". It does not return, so code after a failed check may take the checked condition as
// given.
[[noreturn]] void refuse(const std::string& place, const std::string& what) {
    throw Refused{place + ": " + what};
}

// Only an object is accepted at the top level, because callers go straight on to look up members
// by name. The name, not the full path, goes into messages.
Json load(const fs::path& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse(name, "cannot be read");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto value = JSONText::parseJson(bytes);
    if (!value || !value->is_object()) refuse(name, "not a JSON object");
    return *value;
}

// Answers a reference into the object, not a copy, so the parsed document must outlive it.
// Description::read keeps stage and props alive to its end for this reason. A place that should
// hold an object but holds something else is reported as lacking the key.
const Json& need(const Json& object, const char* key, const std::string& place) {
    if (!object.is_object() || !object.contains(key)) refuse(place, std::string("needs ") + key);
    return object.at(key);
}

double number(const Json& value, const std::string& place) {
    if (!value.is_number()) refuse(place, "is no number");
    return value.get<double>();
}

std::string text(const Json& value, const std::string& place) {
    if (!value.is_string()) refuse(place, "is no text");
    return value.get<std::string>();
}

// An optional member; absent gives the default, a value of another type is refused with its place.
bool flag(const Json& object, const char* key, const std::string& place) {
    if (!object.is_object() || !object.contains(key)) return false;
    if (!object.at(key).is_boolean()) refuse(place + "." + key, "is neither true nor false");
    return object.at(key).get<bool>();
}

// A member that is present but null does not count as absent: it goes to text and is refused.
std::string optionalText(const Json& object, const char* key, const std::string& fallback, const std::string& place) {
    if (!object.is_object() || !object.contains(key)) return fallback;
    return text(object.at(key), place + "." + key);
}

Vec3d vec(const Json& value, const std::string& place) {
    if (!value.is_array() || value.size() != 3) refuse(place, "is no [x, y, z]");
    return {number(value[0], place), number(value[1], place), number(value[2], place)};
}

// The mirror plane is x = 0 in the character's own space. Points must therefore be mirrored before
// a bone's origin is subtracted from them, not after.
Vec3d mirrored(Vec3d v) {
    return {-v.x, v.y, v.z};
}

// Swaps the first "Left" for "Right", or else the first "Right" for "Left"; case counts. A name
// with neither comes back unchanged, so a bone on the middle line is its own twin and a mirrored
// shape bound to it stays bound to it.
std::string otherSide(std::string name) {
    if (auto at = name.find("Left"); at != std::string::npos) return name.replace(at, 4, "Right");
    if (auto at = name.find("Right"); at != std::string::npos) return name.replace(at, 5, "Left");
    return name;
}

// The longest a clip may run for the slot it fills; clips of other names are one-shots of 1 to 4 s.
std::pair<double, double> secondsAllowed(const std::string& clip) {
    // Each pair is the least and the most seconds. Equal numbers fix the length: idle must last 4
    // s, while dance may last from 2 to 4 s.
    static const std::map<std::string, std::pair<double, double>> table = {
        {"idle", {4, 4}},          {"walk", {1, 1}},         {"run", {0.6, 0.6}},    {"sit", {3, 3}},
        {"sleep", {4, 4}},         {"dance", {2, 4}},        {"dance_b", {2, 4}},    {"angry", {2.4, 2.4}},
        {"tumble", {2, 2}},        {"dig", {1.2, 1.2}},      {"climb", {3, 3}},      {"fall_left", {10, 10}},
        {"fall_right", {10, 10}},  {"rise_left", {10, 10}},  {"rise_right", {10, 10}}, {"fly", {1.2, 1.2}}};
    if (auto it = table.find(clip); it != table.end()) return it->second;
    return {1, 4};
}

// Reads either form of curve: an array of [seconds, value] keys, or an object describing a sine
// wave. The checks made here are what let Curve::at divide by key gaps and by the wave's span, and
// take the first key, without testing again.
Curve readCurve(const Json& value, const std::string& place, double seconds) {
    Curve curve;
    if (value.is_array()) {
        double last = -1;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string at = place + "[" + std::to_string(i) + "]";
            if (!value[i].is_array() || value[i].size() != 2) refuse(at, "is no [seconds, value] key");
            const double t = number(value[i][0], at), v = number(value[i][1], at);
            // Strictly rising times keep the gap between neighbouring keys above zero, which
            // Curve::at divides by. The start value of -1 lets a first key at 0 pass.
            if (!(t > last)) refuse(at, "comes no later than the key before it");
            // The small slack lets a key sit on the clip's end even when the two decimals differ
            // by a rounding error.
            if (t > seconds + 1e-9)
                refuse(at, "lies after the clip's end at " + NumberText::formatNumber(seconds) + " s");
            last = t;
            curve.keys.push_back({t, v});
        }
        if (curve.keys.empty()) refuse(place, "has no keys");
        return curve;
    }
    if (!value.is_object()) refuse(place, "is neither keys nor a wave");
    curve.wave = true;
    curve.amp = number(need(value, "amp", place), place + ".amp");
    // Each optional member is tested first because operator[] on a const Json must not be given a
    // missing key. A member left out keeps the default set in Curve, except the end, which
    // defaults to the clip's length.
    if (value.contains("cycles")) curve.cycles = number(value["cycles"], place + ".cycles");
    if (value.contains("phase")) curve.phase = number(value["phase"], place + ".phase");
    if (value.contains("offset")) curve.offset = number(value["offset"], place + ".offset");
    if (value.contains("from")) curve.from = number(value["from"], place + ".from");
    curve.to = value.contains("to") ? number(value["to"], place + ".to") : seconds;
    if (value.contains("fade")) curve.fade = number(value["fade"], place + ".fade");
    // The start must lie strictly before the end, so the span that Curve::at divides by is above
    // zero. With a clip of 2 s, a wave from 1.5 with no end given runs from 1.5 to 2.
    if (!(curve.from >= 0 && curve.from < curve.to && curve.to <= seconds + 1e-9))
        refuse(place, "runs outside its clip");
    return curve;
}

// The position in this list is stored as the track's channel, and the sign rule for right-hand
// bones in readClip counts on it, so the order must not change.
const char* const channelNames[6] = {"rx", "ry", "rz", "tx", "ty", "tz"};

// Resolves bone names against the character, so its bones must have been read already. One
// described track can become up to twelve: two sides with six channels each.
Clip readClip(const Json& value, const std::string& place, const Character& who) {
    Clip clip;
    clip.name = text(need(value, "name", place), place + ".name");
    // From here on messages carry the clip's name beside its index.
    const std::string at = place + " (" + clip.name + ")";
    clip.seconds = number(need(value, "seconds", at), at + ".seconds");
    auto [least, most] = secondsAllowed(clip.name);
    if (clip.seconds > most + 1e-9)
        refuse(at, NumberText::formatNumber(clip.seconds) + " s is longer than its slot allows (" +
                       NumberText::formatNumber(most) + " s)");
    if (clip.seconds < least - 1e-9)
        refuse(at, NumberText::formatNumber(clip.seconds) + " s is shorter than its slot needs (" +
                       NumberText::formatNumber(least) + " s)");
    clip.loop = flag(value, "loop", at);
    clip.freePose = flag(value, "freePose", at);
    clip.group = text(need(value, "group", at), at + ".group");
    clip.travel = optionalText(value, "travel", "", at);
    const Json& tracks = need(value, "tracks", at);
    if (!tracks.is_array()) refuse(at + ".tracks", "is no list");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::string tp = at + ".tracks[" + std::to_string(i) + "]";
        const Json& t = tracks[i];
        std::string bone = text(need(t, "bone", tp), tp + ".bone");
        const bool optional = flag(t, "ifPresent", tp);
        const std::string right = optionalText(t, "right", "mirror", tp);
        if (right != "mirror" && right != "opposite") refuse(tp + ".right", "is neither mirror nor opposite");
        std::vector<std::pair<std::string, bool>> names;
        // The marker is six characters long and is replaced within the short name, so "{side}Foot"
        // gives LeftFoot and RightFoot. Only the name made with Right is treated as the mirrored
        // side; a bone written out as RightFoot keeps its curve unaltered.
        if (auto side = bone.find("{side}"); side != std::string::npos) {
            names.push_back({std::string(bone).replace(side, 6, "Left"), false});
            names.push_back({std::string(bone).replace(side, 6, "Right"), true});
        } else {
            names.push_back({bone, false});
        }
        bool anyChannel = false;
        for (const auto& [name, isRight] : names) {
            const int index = who.bone(name);
            if (index < 0) {
                // Each side is skipped on its own, so one clip set can serve characters with
                // different skeletons. An optional track that finds no bone adds nothing and is
                // not refused below.
                if (optional) continue;
                refuse(tp + ".bone", "no bone " + who.prefix + name + " in " + who.id);
            }
            for (int c = 0; c < 6; ++c) {
                if (!t.contains(channelNames[c])) continue;
                anyChannel = true;
                Track track;
                track.bone = index;
                track.channel = c;
                track.curve = readCurve(t[channelNames[c]], tp + "." + channelNames[c], clip.seconds);
                if (isRight) {
                    // Channels 1, 2 and 3 are ry, rz and tx. A reflection in the plane x = 0
                    // reverses turns about y and z and movement along x, while turns about x and
                    // movement along y and z stay as they are. This applies to "opposite" as well
                    // as "mirror".
                    if (c == 1 || c == 2 || c == 3) track.sign = -1;
                    // In opposition: a wave runs half a cycle behind, keys half the clip behind.
                    if (right == "opposite") {
                        // Phase counts in whole cycles, so 0.5 is half a cycle however many cycles
                        // the wave has. Keys have no phase and take a shift in seconds instead:
                        // 0.5 in a walk of 1 s.
                        if (track.curve.wave)
                            track.curve.phase += 0.5;
                        else
                            track.shift = clip.seconds / 2;
                    }
                }
                clip.tracks.push_back(std::move(track));
            }
        }
        if (!anyChannel && !optional) refuse(tp, "moves nothing");
    }
    return clip;
}

// Reads one shape for a character, or for a model's part when who is null; limb and bones are read
// only in the first case. The palette must be complete, as the colour is stored as its index.
Shape readShape(const Json& value, const std::string& place, const Description& d, const Character* who) {
    Shape s;
    s.where = place;
    const std::string kind = text(need(value, "kind", place), place + ".kind");
    if (kind == "sphere") {
        s.kind = Shape::Kind::sphere;
        s.a = vec(need(value, "center", place), place + ".center");
        s.r0 = number(need(value, "radius", place), place + ".radius");
    } else if (kind == "ellipsoid") {
        s.kind = Shape::Kind::ellipsoid;
        s.a = vec(need(value, "center", place), place + ".center");
        s.radii = vec(need(value, "radii", place), place + ".radii");
        if (!(s.radii.x > 0 && s.radii.y > 0 && s.radii.z > 0)) refuse(place + ".radii", "must be above 0");
    } else if (kind == "capsule") {
        s.kind = Shape::Kind::capsule;
        s.a = vec(need(value, "from", place), place + ".from");
        s.b = vec(need(value, "to", place), place + ".to");
        const Json& r = need(value, "radius", place);
        // A pair such as [0.05, 0.03] sets r0 and r1 in that order; a single number sets both, for
        // an even thickness.
        if (r.is_array() && r.size() == 2) {
            s.r0 = number(r[0], place + ".radius");
            s.r1 = number(r[1], place + ".radius");
        } else {
            s.r0 = s.r1 = number(r, place + ".radius");
        }
    } else if (kind == "slab") {
        s.kind = Shape::Kind::slab;
        const Json& p = need(value, "points", place);
        if (!p.is_array() || p.size() != 3) refuse(place + ".points", "needs three corners");
        s.a = vec(p[0], place + ".points");
        s.b = vec(p[1], place + ".points");
        s.c = vec(p[2], place + ".points");
        s.r0 = number(need(value, "radius", place), place + ".radius");
    } else if (kind == "box") {
        s.kind = Shape::Kind::box;
        s.a = vec(need(value, "center", place), place + ".center");
        s.radii = vec(need(value, "half", place), place + ".half");
        s.r0 = value.contains("round") ? number(value["round"], place + ".round") : 0;
    } else {
        refuse(place + ".kind", "no shape " + kind);
    }
    // Checked once for all kinds. Zero is allowed, so a box with no "round" passes.
    if (!(s.r0 >= 0 && s.r1 >= 0)) refuse(place + ".radius", "must not be negative");
    s.blend = value.contains("blend") ? number(value["blend"], place + ".blend") : 0;
    const std::string colour = text(need(value, "colour", place), place + ".colour");
    s.colour = d.swatch(colour);
    if (s.colour < 0) refuse(place + ".colour", "no swatch " + colour + " in the palette");
    s.paint = flag(value, "paint", place);
    s.carve = flag(value, "carve", place);
    if (who) {
        s.limb = optionalText(value, "limb", "", place);
        if (s.paint && !s.limb.empty()) refuse(place + ".limb", "a paint shape colours every limb");
        // Shapes that paint or carve need no bones, and any they list are not read. Other shapes
        // of a character must name at least one.
        if (!s.paint && !s.carve) {
            const Json& bones = need(value, "bones", place);
            if (!bones.is_array() || bones.empty()) refuse(place + ".bones", "names no bone");
            for (const Json& b : bones) {
                const std::string name = text(b, place + ".bones");
                const int index = who->bone(name);
                if (index < 0) refuse(place + ".bones", "no bone " + who->prefix + name + " in " + who->id);
                s.bones.push_back(index);
            }
        }
    }
    return s;
}

// Works on a copy and leaves kind, radii, colour and flags as they were, since a reflection in x
// does not alter them. A bone with no twin becomes -1, which readShapes must catch before the
// shape is used.
Shape mirrorShape(Shape s, const Character* who) {
    s.a = mirrored(s.a);
    s.b = mirrored(s.b);
    s.c = mirrored(s.c);
    s.limb = otherSide(s.limb);
    if (who)
        for (int& b : s.bones) {
            // Stored bone names carry the prefix and Character::bone adds it again, so it is cut
            // off first; otherwise the lookup would search for a doubled prefix and fail.
            const std::string name = who->bones[std::size_t(b)].name.substr(who->prefix.size());
            b = who->bone(otherSide(name));
        }
    return s;
}

void readShapes(const Json& list, const std::string& place, const Description& d, const Character* who,
                std::vector<Shape>& out) {
    if (!list.is_array()) refuse(place, "is no list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = place + "[" + std::to_string(i) + "]";
        Shape s = readShape(list[i], at, d, who);
        // The twin goes in directly after its original, so the list keeps the order of the
        // description.
        out.push_back(s);
        if (flag(list[i], "mirror", at)) {
            Shape m = mirrorShape(s, who);
            for (int b : m.bones)
                if (b < 0) refuse(at, "has no bone on the other side");
            out.push_back(m);
        }
    }
}

Json bonePoint(const Vec3d& v) {
    // Rounds to four decimals, so 0.123456 becomes 0.1235. Adding 0.0 turns a negative zero into
    // plain zero: -0.00001 rounds to -0 and would otherwise be written with a minus sign.
    auto r = [](double x) { return std::round(x * 10000) / 10000 + 0.0; };
    return Json::array({r(v.x), r(v.y), r(v.z)});
}

// The bones in order, each after its parent; a mirrored bone follows its left or right twin.
void readBones(const Json& value, const std::string& at, Character& c) {
    const Json& bones = need(value, "bones", at);
    if (!bones.is_array()) refuse(at + ".bones", "is no list");
    // The parent is looked up before the new bone is added, so a bone cannot be its own parent and
    // a parent's index is always below its child's. One pass from front to back therefore meets
    // parents first.
    auto addBone = [&](const std::string& shortName, const std::string& parent, Vec3d p, std::optional<Vec3d> tip,
                       const std::string& bp) {
        // This also refuses "mirror" on a bone with neither Left nor Right in its name, since its
        // twin would have the same name.
        if (c.bone(shortName) >= 0) refuse(bp, "names the bone " + c.prefix + shortName + " twice");
        Bone b;
        b.name = c.prefix + shortName;
        b.at = p;
        b.tip = tip;
        if (!parent.empty()) {
            b.parent = c.bone(parent);
            if (b.parent < 0) refuse(bp + ".parent", "no bone " + c.prefix + parent + " before it");
        } else if (!c.bones.empty()) {
            refuse(bp, "only the first bone may have no parent");
        }
        c.bones.push_back(b);
    };
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const std::string bp = at + ".bones[" + std::to_string(i) + "]";
        const Json& b = bones[i];
        const std::string name = text(need(b, "name", bp), bp + ".name");
        const std::string parent = optionalText(b, "parent", "", bp);
        const Vec3d p = vec(need(b, "at", bp), bp + ".at");
        std::optional<Vec3d> tip;
        if (b.contains("tip")) tip = vec(b["tip"], bp + ".tip");
        addBone(name, parent, p, tip, bp);
        // The parent's name switches side too: a mirrored LeftLeg under LeftUpLeg gives RightLeg
        // under RightUpLeg, which must already be there. A parent such as Hips has no side and
        // serves both.
        if (flag(b, "mirror", bp))
            addBone(otherSide(name), otherSide(parent), mirrored(p), tip ? std::optional(mirrored(*tip)) : tip, bp);
    }
}

// The clips of the character's clip set (those limited to other characters left out); answers their names.
std::set<std::string> readClips(const Json& value, const std::string& at, const Json& clipSets,
                                Character& c) {
    const std::string set = text(need(value, "clips", at), at + ".clips");
    if (!clipSets.contains(set) || !clipSets[set].is_array()) refuse(at + ".clips", "no clip set " + set);
    std::set<std::string> names;
    for (std::size_t i = 0; i < clipSets[set].size(); ++i) {
        const Json& clip = clipSets[set][i];
        const std::string cp = "clipSets." + set + "[" + std::to_string(i) + "]";
        // The filter comes before the duplicate check, so a set may hold two clips of one name
        // when each is limited to different characters. A clip left out here is not read at all,
        // and its faults go unreported for this character.
        if (clip.contains("only")) {
            const Json& only = clip["only"];
            if (!only.is_array()) refuse(cp + ".only", "is no list");
            if (std::find(only.begin(), only.end(), Json(c.id)) == only.end()) continue;
        }
        c.clips.push_back(readClip(clip, cp, c));
        if (!names.insert(c.clips.back().name).second) refuse(cp, "names the clip " + c.clips.back().name + " twice");
    }
    return names;
}

// One zone on a bone, its points made local to the bone; a mirrored zone's points are mirrored first.
Json zoneOn(const Character& c, const Json& z, const std::string& zp, const std::string& shape, int b,
            bool mirror, const char* side) {
    // Bone points are given in the character's space, not relative to their parents, so one
    // subtraction makes a zone's point local. With LeftHand at x = 0.6, a point at 0.7 becomes
    // 0.1; its twin is mirrored to -0.7, loses -0.6 and becomes -0.1.
    const Vec3d origin = c.bones[std::size_t(b)].at;
    Json out = Json::object();
    out["id"] = text(need(z, "id", zp), zp + ".id");
    out["bone"] = c.bones[std::size_t(b)].name;
    out["shape"] = shape;
    auto local = [&](const char* key) {
        Vec3d p = vec(need(z, key, zp), zp + "." + key);
        if (mirror) p = mirrored(p);
        out[key] = bonePoint(p - origin);
    };
    if (shape == "capsule") {
        local("from");
        local("to");
    } else if (shape == "sphere") {
        local("center");
    } else if (shape == "point") {
        local("at");
    } else {
        refuse(zp + ".shape", "no zone shape " + shape);
    }
    // A point has no extent, so a radius given with it is ignored.
    if (shape != "point") out["radius"] = number(need(z, "radius", zp), zp + ".radius");
    // Zones without a mirror pass null and get no "side" member, so a reader can tell them from
    // the two halves of a pair.
    if (side) out["side"] = side;
    return out;
}

void readZones(const Json& value, const std::string& at, Character& c) {
    const Json& zones = need(value, "zones", at);
    if (!zones.is_array()) refuse(at + ".zones", "is no list");
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const std::string zp = at + ".zones[" + std::to_string(i) + "]";
        const Json& z = zones[i];
        const std::string boneName = text(need(z, "bone", zp), zp + ".bone");
        const int bone = c.bone(boneName);
        if (bone < 0) refuse(zp + ".bone", "no bone " + c.prefix + boneName + " in " + c.id);
        const std::string shape = text(need(z, "shape", zp), zp + ".shape");
        if (flag(z, "mirror", zp)) {
            // For a bone on the middle line the other bone is the same one, and both zones then
            // sit on it, one on each side.
            const int other = c.bone(otherSide(boneName));
            if (other < 0) refuse(zp + ".bone", "has no bone on the other side");
            c.zones.push_back({zoneOn(c, z, zp, shape, bone, false, "left")});
            c.zones.push_back({zoneOn(c, z, zp, shape, other, true, "right")});
        } else {
            c.zones.push_back({zoneOn(c, z, zp, shape, bone, false, nullptr)});
        }
    }
}

// A copy of the value with its bone given by full name, and that bone's point.
std::pair<Json, Vec3d> boneLocal(const Character& c, const Json& in, const char* boneKey,
                                 const std::string& p) {
    // Starting from a copy lets members that the caller does not touch pass through to the output
    // as written.
    Json out = in;
    const std::string name = text(need(in, boneKey, p), p + "." + boneKey);
    const int bone = c.bone(name);
    if (bone < 0) refuse(p + "." + boneKey, "no bone " + c.prefix + name + " in " + c.id);
    out[boneKey] = c.bones[std::size_t(bone)].name;
    return std::pair{out, c.bones[std::size_t(bone)].at};
}

// The left eye is described; the right one is its mirror image. Lid and lash name swatches.
Json readEyes(const Json& value, const std::string& ep, const Description& d, const Character& c) {
    auto [eyes, origin] = boneLocal(c, value, "bone", ep);
    const Vec3d left = vec(need(eyes, "at", ep), ep + ".at");
    Vec3d out = vec(need(eyes, "out", ep), ep + ".out");
    // Scaled to length 1, so only the direction given matters: [0, 0, 2] becomes [0, 0, 1].
    out = out * (1 / std::sqrt(dot(out, out)));
    // The left eye comes first in both lists. The point is mirrored before the bone's origin is
    // taken off; the direction has no origin and is only mirrored.
    eyes["at"] = Json::array({bonePoint(left - origin), bonePoint(mirrored(left) - origin)});
    eyes["out"] = Json::array({bonePoint(out), bonePoint(mirrored(out))});
    for (const char* key : {"lid", "lash"}) {
        const std::string name = text(need(eyes, key, ep), ep + "." + key);
        const int s = d.swatch(name);
        if (s < 0) refuse(ep + "." + key, "no swatch " + name + " in the palette");
        // The swatch's name is replaced by its colour text, so whoever reads the result needs no
        // palette.
        eyes[key] = d.palette[std::size_t(s)].hex;
    }
    return eyes;
}

Json readJaw(const Json& value, const std::string& jp, const Character& c) {
    auto [jaw, origin] = boneLocal(c, value, "bone", jp);
    jaw["lip"] = bonePoint(vec(need(jaw, "lip", jp), jp + ".lip") - origin);
    // Fixed for all characters; an axis given in the description is overwritten.
    jaw["axis"] = Json::array({1, 0, 0});
    return jaw;
}

// The slot table the character names, each slot given the clips of it the character has.
void readSlots(const Json& value, const std::string& at, const Json& slotTables,
               const std::set<std::string>& names, Character& c) {
    const std::string table = text(need(value, "slots", at), at + ".slots");
    if (!slotTables.contains(table)) refuse(at + ".slots", "no slot table " + table);
    for (auto it = slotTables[table].begin(); it != slotTables[table].end(); ++it) {
        std::vector<std::string> wanted;
        if (it.value().is_array())
            for (const Json& n : it.value()) wanted.push_back(text(n, "slotTables." + table + "." + it.key()));
        else
            wanted.push_back(text(it.value(), "slotTables." + table + "." + it.key()));
        // Clips the character lacks are dropped from a slot without complaint as long as one
        // remains; the order of the table is kept.
        std::vector<std::string> present;
        for (const auto& w : wanted)
            if (names.count(w)) present.push_back(w);
        // A scene slot whose clip this character lacks (a flight for a pet without one) is left out.
        if (present.empty()) {
            // Only the slot "fly" whose value is the single text "fly" may be missing. A list in
            // that slot, or any other slot left empty, is refused.
            if (it.value().is_string() && it.key() == it.value().get<std::string>() && !names.count(it.key()) &&
                std::string_view(it.key()) == "fly")
                continue;
            refuse("slotTables." + table + "." + it.key(), "no clip of it in " + c.id);
        }
        // The form of the table is kept: a slot written as text stays text, and a list stays a
        // list even with one clip left. With only dance present, ["dance", "dance_b"] becomes
        // ["dance"].
        c.slots[it.key()] = present.size() == 1 && !it.value().is_array() ? Json(present[0]) : Json(present);
    }
}

// Bones are read first because shapes, clips, zones, eyes and jaw all look them up in c, and
// readSlots comes after readClips because it needs the names of the clips that were kept.
Character readCharacter(const Json& value, const std::string& place, const Description& d,
                        const Json& clipSets, const Json& slotTables) {
    Character c;
    c.id = text(need(value, "id", place), place + ".id");
    const std::string at = place + " (" + c.id + ")";
    c.prefix = optionalText(value, "prefix", "", at);
    if (value.contains("step")) c.step = number(value["step"], at + ".step");
    // Tested outside the if, so the default step is held to the same range as a given one.
    if (!(c.step >= 0.008 && c.step <= 0.05)) refuse(at + ".step", "must lie from 0.008 to 0.05");

    readBones(value, at, c);
    readShapes(need(value, "shapes", at), at + ".shapes", d, &c, c.shapes);
    const std::set<std::string> names = readClips(value, at, clipSets, c);
    // The check below covers the default too, so a character without a LeftFoot must name another
    // bone.
    c.strideBone = optionalText(value, "strideBone", "LeftFoot", at);
    if (c.bone(c.strideBone) < 0) refuse(at + ".strideBone", "no bone " + c.prefix + c.strideBone);
    readZones(value, at, c);
    if (value.contains("eyes")) c.eyes = readEyes(value["eyes"], at + ".eyes", d, c);
    if (value.contains("jaw")) c.jaw = readJaw(value["jaw"], at + ".jaw", c);
    if (value.contains("anchors")) {
        for (auto it = value["anchors"].begin(); it != value["anchors"].end(); ++it) {
            const std::string ap = at + ".anchors." + it.key();
            c.anchors[it.key()] = {vec(need(it.value(), "at", ap), ap + ".at"),
                                   number(need(it.value(), "scale", ap), ap + ".scale")};
        }
    }
    readSlots(value, at, slotTables, names, c);
    // Both extras are taken over unchecked. A "role" in the manifest one also frees the character
    // from the anchor check for wear items in Description::read.
    if (value.contains("character")) c.extraCharacter = value["character"];
    if (value.contains("manifest")) c.extraManifest = value["manifest"];
    return c;
}

} // namespace

// Gives the curve's value at t, in seconds of the clip. Outside its range a wave gives 0, while
// keys hold their first or last value. The track's sign and shift are not applied here.
double Curve::at(double t, double seconds) const {
    if (wave) {
        if (t < from - 1e-9 || t > to + 1e-9) return 0;
        const double span = to - from;
        // The envelope eases in and out over "fade" seconds at each end and scales the offset
        // along with the sine, so the wave starts and ends at 0. From 0 to 2 with a fade of 0.5, t
        // = 0.25 gives s = 0.5 and an envelope of 0.5. A fade longer than half the span never
        // reaches full strength.
        double envelope = 1;
        if (fade > 0) {
            const double edge = std::min({t - from, to - t, span / 2}) / fade;
            const double s = std::clamp(edge, 0.0, 1.0);
            envelope = s * s * (3 - 2 * s);
        }
        constexpr double tau = 6.283185307179586;
        // Cycles are counted over the wave's own span, not the clip: 2 cycles from 1 to 3 s make
        // one per second. Phase is in turns, so 0.25 starts at the crest.
        return envelope * (offset + amp * std::sin(tau * (cycles * (t - from) / span + phase)));
    }
    (void)seconds;
    // These two returns need at least one key, which readCurve ensures, and leave the loop only
    // times strictly between the first and last key.
    if (t <= keys.front()[0]) return keys.front()[1];
    if (t >= keys.back()[0]) return keys.back()[1];
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        if (t > keys[i + 1][0]) continue;
        const double s = (t - keys[i][0]) / (keys[i + 1][0] - keys[i][0]);
        // Smoothstep, so the value comes to rest at each key. Between [0, 0] and [1, 10], t = 0.25
        // gives e = 0.15625 and a value of 1.5625, not 2.5.
        const double e = s * s * (3 - 2 * s);
        return keys[i][1] + (keys[i + 1][1] - keys[i][1]) * e;
    }
    return keys.back()[1];
}

// Takes the name without the prefix and answers its index, or -1 when there is none; callers must
// test for that before indexing. While bones are being read it sees only those added so far, which
// is how readBones enforces its order.
int Character::bone(const std::string& shortName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == prefix + shortName) return int(i);
    return -1;
}

// Answers -1 for an unknown name. Shapes keep this index as their colour, so it stays right only
// while the palette keeps its order.
int Description::swatch(const std::string& name) const {
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i].name == name) return int(i);
    return -1;
}

// The folder must hold stage.json and props.json; the data folder may be missing.
Description Description::read(const fs::path& folder) {
    Description d;
    const Json stage = load(folder / "stage.json", "stage.json");
    const Json& palette = need(stage, "palette", "stage.json");
    if (!palette.is_array() || palette.empty() || palette.size() > 64)
        refuse("stage.json: palette", "needs 1 to 64 swatches");
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::string p = "stage.json: palette[" + std::to_string(i) + "]";
        Swatch s;
        s.name = text(need(palette[i], "name", p), p + ".name");
        s.hex = text(need(palette[i], "colour", p), p + ".colour");
        // Checked digit by digit before the conversion below, so std::stoi meets only valid hex
        // pairs. "#ff8000" gives 255, 128, 0.
        bool ok = s.hex.size() == 7 && s.hex[0] == '#';
        for (std::size_t k = 1; ok && k < 7; ++k)
            ok = (s.hex[k] >= '0' && s.hex[k] <= '9') || (s.hex[k] >= 'a' && s.hex[k] <= 'f');
        if (!ok) refuse(p + ".colour", "is no #rrggbb in lower case");
        for (int k = 0; k < 3; ++k)
            s.rgb[std::size_t(k)] = std::stoi(s.hex.substr(std::size_t(1 + 2 * k), 2), nullptr, 16);
        if (d.swatch(s.name) >= 0) refuse(p, "names the swatch " + s.name + " twice");
        d.palette.push_back(s);
    }
    const Json& clipSets = need(stage, "clipSets", "stage.json");
    const Json& slotTables = need(stage, "slotTables", "stage.json");
    const Json& characters = need(stage, "characters", "stage.json");
    if (!characters.is_array()) refuse("stage.json: characters", "is no list");
    for (std::size_t i = 0; i < characters.size(); ++i)
        d.characters.push_back(readCharacter(characters[i], "stage.json: characters[" + std::to_string(i) + "]", d,
                                             clipSets, slotTables));
    d.packs = need(stage, "packs", "stage.json");

    const Json props = load(folder / "props.json", "props.json");
    const Json& models = need(props, "models", "props.json");
    if (!models.is_array()) refuse("props.json: models", "is no list");
    for (std::size_t i = 0; i < models.size(); ++i) {
        const std::string mp = "props.json: models[" + std::to_string(i) + "]";
        Model m;
        m.id = text(need(models[i], "id", mp), mp + ".id");
        m.file = text(need(models[i], "file", mp), mp + ".file");
        m.wear = flag(models[i], "wear", mp);
        if (models[i].contains("step")) m.step = number(models[i]["step"], mp + ".step");
        if (!(m.step >= 0.004 && m.step <= 0.1)) refuse(mp + ".step", "must lie from 0.004 to 0.1");
        const Json& parts = need(models[i], "parts", mp);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const std::string pp = mp + " (" + m.id + ").parts[" + std::to_string(k) + "]";
            Part part;
            part.name = text(need(parts[k], "name", pp), pp + ".name");
            const std::string parent = optionalText(parts[k], "parent", "", pp);
            if (!parent.empty()) {
                // Only parts already added are searched, so a parent's index is below its child's.
                // If several earlier parts share the name, the last of them is taken.
                for (std::size_t q = 0; q < m.parts.size(); ++q)
                    if (m.parts[q].name == parent) part.parent = int(q);
                if (part.parent < 0) refuse(pp + ".parent", "no part " + parent + " before it");
            }
            part.at = parts[k].contains("at") ? vec(parts[k]["at"], pp + ".at") : Vec3d{0, 0, 0};
            part.material = optionalText(parts[k], "material", "paint", pp);
            // Without a character the shapes carry no bones or limb; "mirror" still works and
            // reflects the points alone. A part may also have no shapes.
            if (parts[k].contains("shapes")) readShapes(parts[k]["shapes"], pp + ".shapes", d, nullptr, part.shapes);
            m.parts.push_back(std::move(part));
        }
        d.models.push_back(std::move(m));
    }
    const Json& wear = need(props, "wear", "props.json");
    for (std::size_t i = 0; i < wear.size(); ++i) {
        const std::string wp = "props.json: wear[" + std::to_string(i) + "]";
        WearItem w;
        w.id = text(need(wear[i], "id", wp), wp + ".id");
        w.slot = text(need(wear[i], "slot", wp), wp + ".slot");
        w.point = text(need(wear[i], "point", wp), wp + ".point");
        w.anchor = text(need(wear[i], "anchor", wp), wp + ".anchor");
        w.offset = wear[i].contains("offset") ? vec(wear[i]["offset"], wp + ".offset") : Vec3d{0, 0, 0};
        w.size = number(need(wear[i], "size", wp), wp + ".size");
        w.turn = wear[i].contains("turn") ? vec(wear[i]["turn"], wp + ".turn") : Vec3d{0, 0, 0};
        // A wear item must find its anchor on each character, apart from those whose manifest
        // extra has a "role". The characters must therefore be complete by this point.
        for (const Character& c : d.characters)
            if (!c.extraManifest.contains("role") && !c.anchors.count(w.anchor))
                refuse(wp + ".anchor", "no anchor " + w.anchor + " on " + c.id);
        d.wear.push_back(w);
    }
    d.outfitPacks = need(props, "packs", "props.json");

    std::error_code error;
    std::vector<fs::path> files;
    // The error-code form does not throw: a missing folder gives an iterator already at its end,
    // and so no data files. Subfolders are not entered.
    for (fs::directory_iterator it(folder / "data", error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // A directory is listed in no fixed order; sorting makes the same bad file the first one
    // reported on each run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string name = "data/" + f.filename().string();
        // Called only for its checks, and the parsed value is dropped. The file is then read again
        // as raw bytes, so its text is kept exactly, with spacing, member order and number forms
        // that parsing and writing could change.
        load(f, name);
        std::ifstream in(f, std::ios::binary);
        d.dataFiles[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return d;
}

} // namespace pelorix::stagegen
