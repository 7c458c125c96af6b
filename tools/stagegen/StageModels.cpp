// stagemodels STAGE_FOLDER: reads every character model of the stage folder with the engine's glTF
// reader and checks what the manifest promises of it: one skinned primitive, the manifest's clips
// with their lengths, an idle pose standing on y = 0 with the hips above it, and zones that give the
// pet a place to aim at for every zone name when it is seen from the front; a climbing clip must hold
// a stretch of at least a second from a pose back to the same pose that raises the hips by at least
// half their range, the loop the ladder game drives by height.
#include "activities/ClimbLoop.h"
#include "character/Zones.h"
#include "model/GLTFModel.h"
#include "protocol/BridgeCatalog.h"
#include "platform/JsonText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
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
    std::printf("%s: ok (%s, %zu clips, height %.3f)\n", where.c_str(), id.c_str(), model->clips().size(),
                double(bounds->max.y - bounds->min.y));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: stagemodels STAGE_FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    auto manifest = pelorix::jsonText::parseJson(readAll(folder + "/assets/manifest.json"));
    if (!manifest || !manifest->contains("characters")) {
        std::puts("assets/manifest.json: cannot be read");
        return 1;
    }
    bool passed = true;
    for (auto it = (*manifest)["characters"].begin(); it != (*manifest)["characters"].end(); ++it)
        passed = checkCharacter(folder, it.key(), it.value()) && passed;
    return passed ? 0 : 1;
}
