// stagemodels STAGE_FOLDER: reads every character model of the stage folder with the brain's glTF
// reader and checks what the manifest promises of it: one skinned primitive, the manifest's clips
// with their lengths, an idle pose standing on y = 0 with the hips above it, and zones that give the
// pet a place to aim at for every zone name when it is seen from the front; a climbing clip must hold
// a stretch of at least a second from a pose back to the same pose that raises the hips by at least
// half their range, the loop the ladder game drives by height. Every clip, sampled finely, keeps the
// posed mesh on the floor: on the desktop the floor is the screen's edge or a window's top, and a
// pet that dips below it vanishes into it. No triangle edge of the skin grows more than a few times
// longer than it is in the idle pose. The worn items and props are checked too: closed meshes, and
// each worn item seated on every pet it fits (see ItemChecks.h).
#include "ItemChecks.h"
#include "activities/ClimbLoop.h"
#include "character/Zones.h"
#include "model/GLTFModel.h"
#include "protocol/BridgeCatalog.h"
#include "platform/JSONText.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How far the joints turn between two clip times, summed over the clip's rotation channels (0 when
// every joint is where it was): the ladder game jumps from the loop's end back to its start, so the
// two must be the same pose for the jump not to show.
double poseChange(const pelorix::GLTFModel& model, const pelorix::GLTFModel::Clip& clip, double a, double b) {
    const auto first = model.local(&clip, a);
    const auto second = model.local(&clip, b);
    double change = 0;
    for (const auto& channel : clip.channels)
        if (channel.path == pelorix::GLTFModel::Path::rotation)
            change += 1 - std::fabs(double(dot(first[channel.node].upper3().quaternion(),
                                               second[channel.node].upper3().quaternion())));
    return change;
}

constexpr double samplesPerSecond = 60;
// How far below the idle feet a pose may reach, in pet heights: a paw's or a tail tip's brush with
// the floor, no more.
constexpr double floorSlack = 0.03;

// The clips whose posed mesh dips below the floor by more than the slack, each with its deepest
// point in pet heights and when it comes.
std::vector<std::string> sinkingClips(const pelorix::GLTFModel& model, double height) {
    std::vector<std::string> out;
    for (const auto& clip : model.clips()) {
        double deepest = 0, when = 0;
        const int steps = std::max(1, int(std::ceil(clip.length * samplesPerSecond)));
        for (int i = 0; i <= steps; ++i) {
            const double t = clip.length * i / steps;
            const auto box = model.bounds(&clip, t);
            if (box && -double(box->min.y) / height > deepest) {
                deepest = -double(box->min.y) / height;
                when = t;
            }
        }
        if (deepest > floorSlack)
            out.push_back(clip.name + " sinks " + pelorix::NumberText::fixedDecimals(deepest, 3) + " pet heights below the floor at " +
                          pelorix::NumberText::fixedDecimals(when, 2) + " s");
    }
    return out;
}

// How much longer than in the idle pose a triangle edge of the body may grow over every clip. Skin
// that bends at a joint or curls with the spine grows by up to about three times on its outer side;
// a limb that drags skin from the torso as it swings away grows it twenty times and more, into a
// sheet between the arm and the flank.
constexpr double stretchLimit = 3.5;
constexpr double stretchSamplesPerSecond = 15;

// The body's vertices posed by a clip at a time, skinning applied.
std::vector<pelorix::Vec3f> skinned(const pelorix::GLTFModel& model, std::size_t nodeIndex,
                                    const pelorix::GLTFModel::Clip* clip, double time) {
    const auto& node = model.nodes()[nodeIndex];
    const auto& skin = model.skins()[*node.skin];
    const auto& prim = model.meshes()[*node.mesh].primitives[0];
    const auto world = model.world(model.local(clip, time));
    std::vector<pelorix::Mat4f> joints;
    for (std::size_t k = 0; k < skin.joints.size() && k < skin.inverseBind.size(); ++k)
        joints.push_back(world[skin.joints[k]] * skin.inverseBind[k]);
    std::vector<pelorix::Vec3f> out(prim.vertexCount());
    for (std::size_t v = 0; v < out.size(); ++v) {
        const pelorix::Vec3f p{prim.positions[3 * v], prim.positions[3 * v + 1], prim.positions[3 * v + 2]};
        pelorix::Vec3f sum{0, 0, 0};
        for (std::size_t k = 0; k < 4; ++k) {
            const float w = (*prim.weights)[4 * v + k];
            if (w != 0) sum = sum + joints[(*prim.joints)[4 * v + k]].transformPoint(p) * w;
        }
        out[v] = sum;
    }
    return out;
}

// Gestures a user must be able to read at a glance, each measured on its key bones over the clip: a
// wave and a greeting lift the top of a paw to the height of the higher eye (within 5 % of a pet
// height) while at least half of that paw shows from the front, beside the head rather than behind
// it; a clap brings the wrists within a tenth of a pet height of each other.
constexpr double waveRise = -0.05;
constexpr double pawShown = 0.5;
constexpr double clapReach = 0.10;

// The share of the given vertices that no other part of the posed body hides from a viewer in front
// (looking along -z): the rest of the body is binned on a grid in x and y, each cell keeping its
// nearest depth, and a vertex counts as hidden when a cell around it holds the body in front of it.
double shownFromFront(const std::vector<pelorix::Vec3f>& posed, const std::vector<std::size_t>& part,
                      const std::vector<bool>& inPart, double cell) {
    std::map<std::pair<long, long>, float> front;
    auto key = [&](const pelorix::Vec3f& p) {
        return std::pair<long, long>{long(std::floor(double(p.x) / cell)), long(std::floor(double(p.y) / cell))};
    };
    for (std::size_t v = 0; v < posed.size(); ++v) {
        if (inPart[v]) continue;
        auto [it, fresh] = front.emplace(key(posed[v]), posed[v].z);
        if (!fresh) it->second = std::max(it->second, posed[v].z);
    }
    std::size_t shown = 0;
    for (std::size_t v : part) {
        const auto [cx, cy] = key(posed[v]);
        bool hidden = false;
        for (long dx = -1; dx <= 1 && !hidden; ++dx)
            for (long dy = -1; dy <= 1 && !hidden; ++dy)
                if (const auto it = front.find({cx + dx, cy + dy}); it != front.end() && it->second > posed[v].z + cell)
                    hidden = true;
        if (!hidden) ++shown;
    }
    return part.empty() ? 0 : double(shown) / double(part.size());
}

std::vector<std::string> unreadGestures(const pelorix::GLTFModel& model, std::size_t body, const std::string& prefix,
                                        const std::vector<pelorix::Vec3f>& eyes, double height) {
    std::vector<std::string> out;
    const auto head = model.node(prefix + "Head"), left = model.node(prefix + "LeftHand"),
               right = model.node(prefix + "RightHand");
    if (!head || !left || !right) return out;
    auto steps = [](const pelorix::GLTFModel::Clip& clip) {
        return std::max(1, int(std::ceil(clip.length * samplesPerSecond)));
    };
    // The paws' vertices: those that follow a hand for the most part.
    const auto& prim = model.meshes()[*model.nodes()[body].mesh].primitives[0];
    const auto& joints = model.skins()[*model.nodes()[body].skin].joints;
    // Each paw's vertices: those that follow its hand for the most part; the arm that carries it
    // (hand, forearm, arm) is no screen in front of it.
    std::vector<std::size_t> paws[2];
    std::vector<bool> arms[2] = {std::vector<bool>(prim.vertexCount()), std::vector<bool>(prim.vertexCount())};
    const char* sides[2] = {"Left", "Right"};
    for (int side = 0; side < 2; ++side) {
        const auto hand = side == 0 ? left : right;
        std::vector<std::size_t> chain{*hand};
        for (const char* part : {"ForeArm", "Arm"})
            if (const auto node = model.node(prefix + sides[side] + part)) chain.push_back(*node);
        for (std::size_t v = 0; v < prim.vertexCount(); ++v)
            for (std::size_t k = 0; k < 4; ++k) {
                if ((*prim.weights)[4 * v + k] < 0.5f) continue;
                const std::size_t joint = joints[(*prim.joints)[4 * v + k]];
                if (joint == *hand) paws[side].push_back(v);
                if (std::find(chain.begin(), chain.end(), joint) != chain.end()) arms[side][v] = true;
            }
    }
    for (const char* name : {"wave", "greet"})
        if (const auto* clip = model.clip(name)) {
            double best = -1e9, bestShown = 0;
            for (int i = 0, n = steps(*clip); i <= n; ++i) {
                const double t = clip->length * i / n;
                // The higher eye: a pet that leans away from its raised paw lowers the near one.
                const auto w = model.world(model.local(clip, t));
                double eyeY = -1e9;
                for (const auto& eye : eyes)
                    eyeY = std::max(eyeY, double(w[*head].transformPoint(eye).y));
                const auto posed = skinned(model, body, clip, t);
                for (int side = 0; side < 2; ++side) {
                    double top = -1e9;
                    for (std::size_t v : paws[side])
                        top = std::max(top, double(posed[v].y) - eyeY);
                    best = std::max(best, top);
                    if (top / height >= waveRise)
                        bestShown = std::max(bestShown, shownFromFront(posed, paws[side], arms[side], 0.015 * height));
                }
            }
            if (best / height < waveRise)
                out.push_back(std::string(name) + " raises its paw only " + pelorix::NumberText::fixedDecimals(best / height, 3) +
                              " pet heights above the eyes");
            else if (bestShown < pawShown)
                out.push_back(std::string(name) + " shows at most " + pelorix::NumberText::fixedDecimals(100 * bestShown, 0) +
                              " % of its raised paw from the front");
        }
    if (const auto* clip = model.clip("clap")) {
        double closest = 1e9;
        for (int i = 0, n = steps(*clip); i <= n; ++i) {
            const auto w = model.world(model.local(clip, clip->length * i / n));
            const auto d = w[*left].position() - w[*right].position();
            closest = std::min(closest, std::sqrt(double(dot(d, d))));
        }
        if (closest / height > clapReach)
            out.push_back("clap keeps its paws " + pelorix::NumberText::fixedDecimals(closest / height, 3) +
                          " pet heights apart");
    }
    return out;
}

// A sleeping pet lies curled: through the whole sleep clip the middle of its head stays below the top
// of its back, so the nap never reads as a standing hunch.
std::vector<std::string> unreadSleep(const pelorix::GLTFModel& model, std::size_t body, const std::string& prefix,
                                     double height) {
    std::vector<std::string> out;
    const auto* clip = model.clip("sleep");
    const auto head = model.node(prefix + "Head");
    if (!clip || !head) return out;
    const auto& prim = model.meshes()[*model.nodes()[body].mesh].primitives[0];
    const auto& joints = model.skins()[*model.nodes()[body].skin].joints;
    std::vector<std::size_t> heads, backs;
    std::vector<std::size_t> trunk;
    for (const char* name : {"Hips", "Spine", "Spine1", "Spine2"})
        if (const auto node = model.node(prefix + name)) trunk.push_back(*node);
    for (std::size_t v = 0; v < prim.vertexCount(); ++v)
        for (std::size_t k = 0; k < 4; ++k) {
            if ((*prim.weights)[4 * v + k] < 0.5f) continue;
            const std::size_t joint = joints[(*prim.joints)[4 * v + k]];
            if (joint == *head) heads.push_back(v);
            // The back near the middle line only: a dragon's folded wings ride on its chest bone.
            if (std::find(trunk.begin(), trunk.end(), joint) != trunk.end() &&
                std::fabs(double(prim.positions[3 * v])) < 0.05 * height)
                backs.push_back(v);
        }
    if (heads.empty() || backs.empty()) return out;
    double worst = -1e9, when = 0;
    const int steps = std::max(1, int(std::ceil(clip->length * samplesPerSecond / 4)));
    for (int i = 0; i <= steps; ++i) {
        const double t = clip->length * i / steps;
        const auto posed = skinned(model, body, clip, t);
        double headY = 0, backTop = -1e9;
        for (std::size_t v : heads)
            headY += double(posed[v].y);
        headY /= double(heads.size());
        for (std::size_t v : backs)
            backTop = std::max(backTop, double(posed[v].y));
        if (headY - backTop > worst) {
            worst = headY - backTop;
            when = t;
        }
    }
    if (worst >= 0)
        out.push_back("sleep holds its head " + pelorix::NumberText::fixedDecimals(worst / height, 3) +
                      " pet heights above its back at " + pelorix::NumberText::fixedDecimals(when, 2) + " s");
    return out;
}

// A pet picked up plays the clip its drag reaction names: held in the air, its legs hang below its
// hips (at least 80 % of the standing drop from hips to feet in the middle of the clip) rather than
// staying folded as in sitting.
constexpr double hangingShare = 0.8;

std::vector<std::string> unreadHold(const std::string& folder, const std::string& id, const pelorix::GLTFModel& model,
                                    const std::string& prefix) {
    std::vector<std::string> out;
    const auto reactions = pelorix::JSONText::parseJson(readAll(folder + "/data/reactions.json"));
    const auto file = pelorix::JSONText::parseJson(readAll(folder + "/data/characters/" + id + ".json"));
    if (!reactions || !file || !reactions->contains("rows") || !file->contains("slots")) return out;
    std::string slot;
    for (const auto& row : (*reactions)["rows"])
        if (row.value("event", std::string()) == "drag" && row.contains("plan") && slot.empty())
            for (const auto& step : row["plan"])
                if (step.value("do", std::string()) == "play" && slot.empty()) slot = step.value("slot", std::string());
    const auto& slots = (*file)["slots"];
    if (slot.empty() || !slots.contains(slot)) return out;
    const auto& named = slots[slot];
    const std::string name = named.is_string() ? named.get<std::string>()
                             : named.is_array() && !named.empty() && named[0].is_string() ? named[0].get<std::string>()
                                                                                         : std::string();
    const auto* clip = model.clip(name);
    const auto hips = model.node(prefix + "Hips"), left = model.node(prefix + "LeftFoot"),
               right = model.node(prefix + "RightFoot");
    if (!clip || !hips || !left || !right) return out;
    auto drop = [&](const pelorix::GLTFModel::Clip* c, double t) {
        const auto w = model.world(model.local(c, t));
        return double(w[*hips].position().y) - std::min(double(w[*left].position().y), double(w[*right].position().y));
    };
    const double standing = drop(model.clip("idle"), 0), held = drop(clip, clip->length / 2);
    if (standing > 0 && held < hangingShare * standing)
        out.push_back(name + ", played when the pet is picked up, folds its legs to " +
                      pelorix::NumberText::fixedDecimals(100 * held / standing, 0) + " % of their standing drop");
    return out;
}

// The greatest growth of a triangle edge over every clip, and where it comes.
struct Stretch {
    double factor = 1;
    std::string where;
};

Stretch greatestStretch(const pelorix::GLTFModel& model, std::size_t body) {
    const auto& prim = model.meshes()[*model.nodes()[body].mesh].primitives[0];
    const auto rest = skinned(model, body, model.clip("idle"), 0);
    // Each edge once, with its idle length.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (std::size_t t = 0; t + 2 < prim.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t a = prim.indices[t + std::size_t(e)], b = prim.indices[t + std::size_t((e + 1) % 3)];
            if (a < b) edges.push_back({a, b});
        }
    std::vector<double> idle;
    for (const auto& [a, b] : edges)
        idle.push_back(double(length(rest[a] - rest[b])));
    // The surface's cells leave some edges far shorter than the rest; their growth says nothing a
    // user could see, so only edges of at least half the typical length count.
    std::vector<double> sorted = idle;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double shortest = sorted.empty() ? 0 : 0.5 * sorted[sorted.size() / 2];
    Stretch out;
    for (const auto& clip : model.clips()) {
        const int steps = std::max(1, int(std::ceil(clip.length * stretchSamplesPerSecond)));
        for (int i = 0; i <= steps; ++i) {
            const double t = clip.length * i / steps;
            const auto posed = skinned(model, body, &clip, t);
            for (std::size_t e = 0; e < edges.size(); ++e) {
                if (idle[e] < shortest) continue;
                const double grown = double(length(posed[edges[e].first] - posed[edges[e].second])) / idle[e];
                if (grown > out.factor) {
                    out.factor = grown;
                    out.where = clip.name + " at " + pelorix::NumberText::fixedDecimals(t, 2) + " s";
                }
            }
        }
    }
    return out;
}

bool checkCharacter(const std::string& folder, const std::string& id, const nlohmann::json& entry) {
    const std::string where = "assets/" + entry.value("model", std::string());
    auto fail = [&](const std::string& why) {
        std::printf("%s: %s\n", where.c_str(), why.c_str());
        return false;
    };
    const std::string bytes = readAll(folder + "/" + where);
    auto model = pelorix::GLTFModel::fromGLB(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!model) return fail("the reader refuses it");
    int skinned = 0;
    for (const auto& node : model->nodes())
        if (node.mesh && node.skin) {
            ++skinned;
            const auto& prims = model->meshes()[*node.mesh].primitives;
            if (prims.size() != 1 || !prims[0].joints || !prims[0].weights) return fail("its mesh is not one skinned primitive");
        }
    if (skinned != 1) return fail("it has not exactly one skinned mesh node");
    if (model->roots().size() != 1) return fail("its scene has not a single root");
    const auto& clips = entry.at("clips");
    if (clips.size() != model->clips().size()) return fail("its clips differ from the manifest's");
    for (const auto& clip : clips) {
        const auto* found = model->clip(clip.value("name", std::string()));
        if (!found) return fail("no clip " + clip.value("name", std::string()));
        if (std::fabs(found->length - clip.value("duration", 0.0)) > 1e-4)
            return fail("the clip " + found->name + " is not as long as the manifest says");
    }
    const auto* idle = model->clip("idle");
    auto bounds = model->bounds(idle, 0);
    if (!bounds || std::fabs(bounds->min.y) > 1e-4) return fail("its idle pose does not stand on y = 0");
    const std::string hipsName = entry.contains("bones") ? entry["bones"].value("hips", std::string()) : "mixamorigHips";
    auto hips = model->node(hipsName);
    if (!hips) return fail("no hips bone " + hipsName);
    const double hipY = model->world(model->local(idle, 0))[*hips].position().y;
    if (!(hipY > 0.1 * (bounds->max.y - bounds->min.y))) return fail("its hips are not above its feet");
    // The zones placed on the idle pose and seen from the front, at 140 points per pet height.
    namespace Zones = pelorix::Brain::Zones;
    const std::vector<std::string> ids(pelorix::BridgeCatalog::zones.begin(), pelorix::BridgeCatalog::zones.end());
    auto zones = Zones::readZones(readAll(folder + "/assets/" + entry.value("zones", std::string())), ids);
    if (!zones) return fail("its zones are refused: " + zones.problem().message);
    const auto world = model->world(model->local(idle, 0));
    const double scale = 140 / double(bounds->max.y - bounds->min.y);
    auto placed = Zones::placeZones(*zones, *model, world);
    auto flat = Zones::flatten(
        placed, [&](const Zones::Vec3& p) { return Zones::WindowPoint{100 + p.x * scale, 150 - p.y * scale}; },
        scale, 4);
    const auto aims = Zones::aims(flat, ids);
    if (aims.size() != ids.size()) return fail("its zones give aims for " + std::to_string(aims.size()) + " of " +
                                               std::to_string(ids.size()) + " zone names");
    if (const auto* climb = model->clip("climb")) {
        const auto loop = pelorix::ClimbLoop::measure(*model, *climb, *hips, double(bounds->max.y - bounds->min.y));
        if (!loop) return fail("its climb holds no climbing loop");
        if (poseChange(*model, *climb, loop->from, loop->to) > 0.01)
            return fail("its climbing loop does not come back to its pose");
    }
    const auto sinking = sinkingClips(*model, double(bounds->max.y - bounds->min.y));
    for (const auto& why : sinking)
        fail("its clip " + why);
    std::size_t body = 0;
    for (std::size_t i = 0; i < model->nodes().size(); ++i)
        if (model->nodes()[i].mesh && model->nodes()[i].skin) body = i;
    // The eyes' points on the head bone, from the character file (a pet without eyes is measured
    // against the head's joint).
    std::vector<pelorix::Vec3f> eyes;
    if (auto file = pelorix::JSONText::parseJson(readAll(folder + "/data/characters/" + id + ".json"));
        file && file->contains("eyes") && (*file)["eyes"].contains("at") && (*file)["eyes"]["at"].is_array())
        for (const auto& at : (*file)["eyes"]["at"])
            if (at.is_array() && at.size() == 3 && at[0].is_number() && at[1].is_number() && at[2].is_number())
                eyes.push_back({at[0].get<float>(), at[1].get<float>(), at[2].get<float>()});
    if (eyes.empty()) eyes.push_back({0, 0, 0});
    auto unread =
        unreadGestures(*model, body, hipsName.substr(0, hipsName.size() - 4), eyes, double(bounds->max.y - bounds->min.y));
    for (auto& why : unreadHold(folder, id, *model, hipsName.substr(0, hipsName.size() - 4)))
        unread.push_back(std::move(why));
    for (auto& why : unreadSleep(*model, body, hipsName.substr(0, hipsName.size() - 4), double(bounds->max.y - bounds->min.y)))
        unread.push_back(std::move(why));
    for (const auto& why : unread)
        fail("its clip " + why);
    const Stretch stretch = greatestStretch(*model, body);
    if (stretch.factor > stretchLimit)
        fail("its skin stretches " + pelorix::NumberText::fixedDecimals(stretch.factor, 2) + " times in " + stretch.where);
    if (!sinking.empty() || !unread.empty() || stretch.factor > stretchLimit) return false;
    std::printf("%s: ok (%s, %zu clips, height %.3f, stretch %.2f in %s)\n", where.c_str(), id.c_str(),
                model->clips().size(), double(bounds->max.y - bounds->min.y), stretch.factor, stretch.where.c_str());
    return true;
}

// Worn items: each mesh closed and free of slivers; on every pet it fits, mounted on the idle pose,
// an item spans between 8 % of a pet height (11 pixels on a pet 140 pixels tall) and one pet height, touches the pet (no gap
// wider than 2 % of a pet height) and keeps most of itself in sight (at most 45 % of its surface
// deeper than 1 % of a pet height inside the body).
constexpr double smallestItem = 0.08, largestItem = 1.0, widestGap = 0.02, mostSunk = 0.45;

std::optional<pelorix::GLTFModel> readModel(const std::string& path) {
    const std::string bytes = readAll(path);
    auto model = pelorix::GLTFModel::fromGLB(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!model) return std::nullopt;
    return std::move(*model);
}

// A pet's model with its body surface in the idle pose.
struct Wearer {
    pelorix::GLTFModel model;
    std::unique_ptr<pelorix::stagegen::BodySurface> body;
    double height = 0;
    std::string prefix;
};

std::optional<Wearer> wearerOf(const std::string& folder, const nlohmann::json& entry) {
    auto model = readModel(folder + "/assets/" + entry.value("model", std::string()));
    if (!model) return std::nullopt;
    const auto box = model->bounds(model->clip("idle"), 0);
    std::optional<std::size_t> body;
    for (std::size_t i = 0; i < model->nodes().size(); ++i)
        if (model->nodes()[i].mesh && model->nodes()[i].skin) body = i;
    if (!box || !body) return std::nullopt;
    const auto& prim = model->meshes()[*model->nodes()[*body].mesh].primitives[0];
    auto points = skinned(*model, *body, model->clip("idle"), 0);
    std::vector<pelorix::Vec3f> normals(points.size(), pelorix::Vec3f{0, 1, 0});
    if (prim.normals)
        for (std::size_t v = 0; v < normals.size(); ++v)
            normals[v] = {(*prim.normals)[3 * v], (*prim.normals)[3 * v + 1], (*prim.normals)[3 * v + 2]};
    const std::string hips = entry.contains("bones") ? entry["bones"].value("hips", std::string()) : "mixamorigHips";
    Wearer w{std::move(*model), nullptr, double(box->max.y - box->min.y), hips.substr(0, hips.size() - 4)};
    w.body = std::make_unique<pelorix::stagegen::BodySurface>(std::move(points), std::move(normals), 0.02 * w.height);
    return w;
}

std::array<double, 3> triple(const nlohmann::json& v) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return {0, 0, 0};
    return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

bool checkWear(const std::string& folder, const nlohmann::json& manifest) {
    bool passed = true;
    auto fail = [&](const std::string& where, const std::string& why) {
        std::printf("%s: %s\n", where.c_str(), why.c_str());
        passed = false;
    };
    const auto outfits = pelorix::JSONText::parseJson(readAll(folder + "/data/outfits.json"));
    std::map<std::string, std::optional<Wearer>> wearers;
    static const std::map<std::string, std::string> pointBones = {
        {"head", "Head"}, {"neck", "Neck"}, {"chest", "Spine2"}, {"hips", "Hips"}};
    if (manifest.contains("wear") && manifest["wear"].is_object())
        for (auto it = manifest["wear"].begin(); it != manifest["wear"].end(); ++it) {
            const std::string where = "assets/" + it.value().get<std::string>();
            const auto item = readModel(folder + "/" + where);
            if (!item) {
                fail(where, "the reader refuses it");
                continue;
            }
            const bool before = passed;
            passed = true;
            for (const auto& why : pelorix::stagegen::meshFaults(*item))
                fail(where, why);
            int pets = 0;
            double deepest = 0;
            for (const auto& outfit : outfits && outfits->contains("outfits") ? (*outfits)["outfits"] : nlohmann::json::array()) {
                if (outfit.value("id", std::string()) != it.key() || !outfit.contains("fits")) continue;
                const auto bone = pointBones.find(outfit.value("point", std::string()));
                for (auto fit = outfit["fits"].begin(); fit != outfit["fits"].end(); ++fit) {
                    auto& wearer = wearers[fit.key()];
                    if (!wearer && manifest["characters"].contains(fit.key()))
                        wearer = wearerOf(folder, manifest["characters"][fit.key()]);
                    if (!wearer || bone == pointBones.end()) {
                        fail(where, "cannot be mounted on " + fit.key());
                        continue;
                    }
                    const auto node = wearer->model.node(wearer->prefix + bone->second);
                    if (!node) {
                        fail(where, fit.key() + " has no bone for it");
                        continue;
                    }
                    const auto rest = wearer->model.world(wearer->model.local(wearer->model.clip("idle"), 0))[*node];
                    const auto seat = pelorix::stagegen::seatOf(*item, *wearer->body, rest, wearer->height,
                                                                triple(fit.value()["at"]), triple(fit.value()["turn"]),
                                                                fit.value().value("size", 0.0));
                    const std::string on = "on " + fit.key() + ": ";
                    using pelorix::NumberText::fixedDecimals;
                    ++pets;
                    deepest = std::max(deepest, seat.sunk);
                    if (seat.size < smallestItem || seat.size > largestItem)
                        fail(where, on + "it spans " + fixedDecimals(seat.size, 3) + " pet heights");
                    if (seat.gap > widestGap)
                        fail(where, on + "it floats " + fixedDecimals(seat.gap, 3) + " pet heights off the body");
                    if (seat.sunk > mostSunk)
                        fail(where, on + fixedDecimals(100 * seat.sunk, 0) + " % of it is sunk into the body");
                }
            }
            if (passed)
                std::printf("%s: ok (on %d pets, at most %s %% sunk)\n", where.c_str(), pets,
                            pelorix::NumberText::fixedDecimals(100 * deepest, 0).c_str());
            passed = passed && before;
        }
    return passed;
}

bool checkProps(const std::string& folder) {
    bool passed = true;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/assets/props", error))
        if (entry.path().extension() == ".glb") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string where = "assets/props/" + file.filename().string();
        const auto prop = readModel(file.string());
        std::vector<std::string> faults;
        if (!prop) faults.push_back("the reader refuses it");
        else faults = pelorix::stagegen::meshFaults(*prop);
        for (const auto& why : faults)
            std::printf("%s: %s\n", where.c_str(), why.c_str());
        if (faults.empty()) std::printf("%s: ok\n", where.c_str());
        passed = passed && faults.empty();
    }
    return passed;
}

// The stages of one line (ids sharing their text before the first "_", such as the dragon's four)
// must read apart at a glance: every two of them, drawn at the same height in the idle pose, overlap
// by at most 85 % (intersection over union) in their silhouettes from the front and the side taken
// together. Stages that are one body with longer horns overlap by 87 % and more.
constexpr double sameSilhouette = 0.85;
constexpr int silhouetteCells = 96; // per pet height

// A model's idle silhouettes, front (x, y) and side (z, y), on a grid of silhouetteCells per pet
// height, its feet on the bottom row and its hips in the middle column.
struct Silhouette {
    std::string id;
    std::vector<bool> front, side;
};

std::optional<Silhouette> silhouetteOf(const std::string& folder, const std::string& id, const nlohmann::json& entry) {
    const std::string bytes = readAll(folder + "/assets/" + entry.value("model", std::string()));
    auto model = pelorix::GLTFModel::fromGLB(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!model) return std::nullopt;
    const auto* idle = model->clip("idle");
    const auto box = model->bounds(idle, 0);
    std::optional<std::size_t> body;
    for (std::size_t i = 0; i < model->nodes().size(); ++i)
        if (model->nodes()[i].mesh && model->nodes()[i].skin) body = i;
    const std::string hipsName = entry.contains("bones") ? entry["bones"].value("hips", std::string()) : "mixamorigHips";
    const auto hips = model->node(hipsName);
    if (!box || !body || !hips) return std::nullopt;
    const double height = double(box->max.y - box->min.y);
    const auto hipsAt = model->world(model->local(idle, 0))[*hips].position();
    const auto posed = skinned(*model, *body, idle, 0);
    const auto& indices = model->meshes()[*model->nodes()[*body].mesh].primitives[0].indices;
    constexpr int n = silhouetteCells, wide = 2 * silhouetteCells;
    Silhouette out{id, std::vector<bool>(std::size_t(wide * n)), std::vector<bool>(std::size_t(wide * n))};
    // Fills the cells whose centres a projected triangle covers.
    auto fill = [&](std::vector<bool>& grid, const double (&u)[3], const double (&v)[3]) {
        const int u0 = std::max(0, int(std::floor(std::min({u[0], u[1], u[2]})))),
                  u1 = std::min(wide - 1, int(std::ceil(std::max({u[0], u[1], u[2]})))),
                  v0 = std::max(0, int(std::floor(std::min({v[0], v[1], v[2]})))),
                  v1 = std::min(n - 1, int(std::ceil(std::max({v[0], v[1], v[2]}))));
        const double area = (u[1] - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (v[1] - v[0]);
        if (std::fabs(area) < 1e-12) return;
        for (int y = v0; y <= v1; ++y)
            for (int x = u0; x <= u1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double a = ((u[1] - px) * (v[2] - py) - (u[2] - px) * (v[1] - py)) / area,
                             b = ((u[2] - px) * (v[0] - py) - (u[0] - px) * (v[2] - py)) / area;
                if (a >= 0 && b >= 0 && a + b <= 1) grid[std::size_t(y * wide + x)] = true;
            }
    };
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        double fx[3], fz[3], fy[3];
        for (int k = 0; k < 3; ++k) {
            const auto& p = posed[indices[t + std::size_t(k)]];
            fx[k] = (double(p.x) - double(hipsAt.x)) / height * n + n;
            fz[k] = (double(p.z) - double(hipsAt.z)) / height * n + n;
            fy[k] = (double(p.y) - double(box->min.y)) / height * n;
        }
        fill(out.front, fx, fy);
        fill(out.side, fz, fy);
    }
    return out;
}

double overlap(const Silhouette& a, const Silhouette& b) {
    std::size_t both = 0, either = 0;
    for (const auto& [p, q] : {std::pair{&a.front, &b.front}, std::pair{&a.side, &b.side}})
        for (std::size_t i = 0; i < p->size() && i < q->size(); ++i) {
            both += (*p)[i] && (*q)[i];
            either += (*p)[i] || (*q)[i];
        }
    return either == 0 ? 1 : double(both) / double(either);
}

bool checkStages(const std::string& folder, const nlohmann::json& manifest) {
    std::map<std::string, std::vector<Silhouette>> lines;
    for (auto it = manifest["characters"].begin(); it != manifest["characters"].end(); ++it) {
        const auto cut = it.key().find('_');
        if (cut == std::string::npos || it.value().contains("role")) continue;
        if (auto s = silhouetteOf(folder, it.key(), it.value())) lines[it.key().substr(0, cut)].push_back(std::move(*s));
    }
    bool passed = true;
    for (const auto& [line, stages] : lines) {
        double most = 0;
        std::string closest;
        for (std::size_t i = 0; i < stages.size(); ++i)
            for (std::size_t k = i + 1; k < stages.size(); ++k) {
                const double shared = overlap(stages[i], stages[k]);
                if (shared > most) {
                    most = shared;
                    closest = stages[i].id + " and " + stages[k].id;
                }
                if (shared > sameSilhouette) {
                    std::printf("%s and %s: their silhouettes overlap by %s %%\n", stages[i].id.c_str(),
                                stages[k].id.c_str(), pelorix::NumberText::fixedDecimals(100 * shared, 1).c_str());
                    passed = false;
                }
            }
        if (passed)
            std::printf("%s stages: ok (%zu stages, the closest %s overlapping by %s %%)\n", line.c_str(), stages.size(),
                        closest.c_str(), pelorix::NumberText::fixedDecimals(100 * most, 1).c_str());
    }
    return passed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: stagemodels STAGE_FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    auto manifest = pelorix::JSONText::parseJson(readAll(folder + "/assets/manifest.json"));
    if (!manifest || !manifest->contains("characters")) {
        std::puts("assets/manifest.json: cannot be read");
        return 1;
    }
    bool passed = true;
    for (auto it = (*manifest)["characters"].begin(); it != (*manifest)["characters"].end(); ++it)
        passed = checkCharacter(folder, it.key(), it.value()) && passed;
    passed = checkStages(folder, *manifest) && passed;
    passed = checkWear(folder, *manifest) && passed;
    passed = checkProps(folder) && passed;
    return passed ? 0 : 1;
}
