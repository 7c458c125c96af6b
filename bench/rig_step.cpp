// One animation step of a 60-joint figure (clip player and mixer with two actions fading, the
// procedural layers, the jaw, the wings and the eyelids), and the wing rig and tuck fit of a
// dragon-sized model (about 33,000 vertices).
#include "../tools/gltfwrite/Figures.h"
#include "model/GLTFModel.h"
#include "rig/ClipPlayer.h"
#include "rig/Eyelids.h"
#include "rig/Jaw.h"
#include "rig/Procedural.h"
#include "rig/WingRig.h"
#include "rig/Wings.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace pelorix;

namespace {

// Times a whole animation frame on a 60-joint model, the building of a wing rig, and the fitting
// of a tuck to that rig. The 60-joint model is made in memory by extending a generated glTF
// document and its binary buffer together, then loading the packed result. Each timed frame feeds
// the clip pose into the procedural layers and steps the jaw, wings and lids beside it with the
// same fixed time step. The two wing benchmarks share one larger model, made before their loops
// begin.
constexpr int jointCount = 60;
constexpr int keysPerChannel = 30;

// The figures' 19-bone skeleton with 41 more bones hung from the head (ears, whiskers, a crest), and
// three clips that turn every joint.
GLTFModel figure60() {
    gltfwrite::Writer w = gltfwrite::figures::figure({.wings = true});
    gltfwrite::Json doc = w.document();
    // The head's index in the generated skeleton. The new bones are listed as its children, so
    // this number has to follow any change in that node order.
    const int head = 5;
    // Taken before a bone is added, so the 41 new bones get the indices first to first + 40 and
    // the child links point at the nodes just pushed.
    const int first = int(doc["nodes"].size());
    for (int k = 0; k < jointCount - 19; ++k) {
        doc["nodes"].push_back({{"name", "mixamorig:Crest" + std::to_string(k)}, {"translation", {0, 0.01, 0}}});
        doc["nodes"][std::size_t(head)]["children"].push_back(first + k);
    }
    // Clips: rotation channels on the first 60 nodes (the 19 bones, then the crest after the body node).
    std::vector<float> times;
    // Dividing by 29 makes the 30 keys run from 0 to exactly 1 second, both ends included.
    for (int i = 0; i < keysPerChannel; ++i)
        times.push_back(float(i) / (keysPerChannel - 1));
    gltfwrite::Json animations = gltfwrite::Json::array();
    gltfwrite::Bytes bin = w.bin();
    // Appends one array to the buffer, describes it with a new view and accessor, and returns the
    // accessor's index. The count is in elements, not floats: 30 quaternions are 120 floats, or
    // 480 bytes. Data is added only at the end, so the offsets of earlier views stay valid.
    const auto addFloats = [&](const std::vector<float>& values, const char* type, std::size_t count) {
        // glTF wants float data aligned to four bytes, so a buffer of 10 bytes grows to 12 before
        // the offset is taken.
        while (bin.size() % 4 != 0)
            bin.push_back(0);
        const std::size_t offset = bin.size();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
        bin.insert(bin.end(), bytes, bytes + values.size() * sizeof(float));
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * 4}});
        gltfwrite::Json accessor = {{"bufferView", doc["bufferViews"].size() - 1}, {"componentType", 5126},
                         {"count", count}, {"type", type}};
        // glTF requires these bounds on an animation's time input. The first and last values serve
        // because the times ascend.
        if (std::string(type) == "SCALAR") accessor["min"] = {values.front()}, accessor["max"] = {values.back()};
        doc["accessors"].push_back(accessor);
        return doc["accessors"].size() - 1;
    };
    const auto timeAccessor = addFloats(times, "SCALAR", times.size());
    for (const char* name : {"idle", "walk", "wave"}) {
        gltfwrite::Json a = {{"name", name}, {"channels", gltfwrite::Json::array()}, {"samplers", gltfwrite::Json::array()}};
        for (int j = 0; j < jointCount; ++j) {
            // Joint 18 is node 18, joint 19 is the first crest bone and joint 59 the last, at
            // first + 40.
            const int node = j < 19 ? j : first + (j - 19);
            std::vector<float> values;
            for (int i = 0; i < keysPerChannel; ++i) {
                // A turn about x of at most 0.2 radians, stored as a unit quaternion in x, y, z, w
                // order. The joint number shifts the phase.
                const float angle = 0.2f * std::sin(float(i + j + name[0]) * 0.4f);
                values.insert(values.end(), {std::sin(angle / 2), 0, 0, std::cos(angle / 2)});
            }
            a["samplers"].push_back({{"input", timeAccessor}, {"output", addFloats(values, "VEC4", times.size())}});
            a["channels"].push_back({{"sampler", a["samplers"].size() - 1}, {"target", {{"node", node}, {"path", "rotation"}}}});
        }
        animations.push_back(a);
    }
    doc["animations"] = animations;
    // The buffer has grown, so its declared length must be renewed before packing.
    doc["buffers"][0]["byteLength"] = bin.size();
    return std::move(GLTFModel::fromGLB(gltfwrite::pack(doc.dump(), &bin))).value();
}

void AnimationStep(benchmark::State& state) {
    // The library may call this function several times to settle the iteration count; static keeps
    // the model from being made again.
    static const GLTFModel model = figure60();
    auto player = ClipPlayer::make(model, {{"idle", {"idle"}}, {"walk", {"walk"}}, {"wave", {"wave"}}},
                                   {"idle", "walk", "wave"});
    const std::size_t chest = *model.node("mixamorigSpine2"), neck = *model.node("mixamorigNeck"),
                      head = *model.node("mixamorigHead");
    const std::vector<Mat4f> world = model.world(model.local(nullptr, 0));
    const auto axesOf = [&](std::size_t node) {
        const Mat4d m = world[node].as<double>();
        std::array<double, 16> flat{};
        // Flattens column by column, so column 3, row 0 lands at index 12.
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t r = 0; r < 4; ++r)
                flat[4 * c + r] = m.columns[c][r];
        return Procedural::turnAxes(flat);
    };
    const Procedural::Trunk<Procedural::TurnAxes> axes{axesOf(chest), axesOf(neck), axesOf(head)};
    Jaw jaw;
    jaw.bone = "mixamorigHead";
    jaw.lip = {0, -0.05, 0.1};
    jaw.axis = {1, 0, 0};
    jaw.open = 0.4;
    const auto built = WingRig::build(model);
    Wings wings(0);
    wings.set("flap");
    Eyelids eyes;
    eyes.size = {0.05, 0.03};
    Procedural::Look look;
    Procedural::Mouth mouth;
    mouth.drive(Procedural::MouthDriver::speech, 0.8, 3);
    double shut = 0, t = 0;
    int frame = 0;
    constexpr double dt = 1.0 / 60;
    // The frame count is already raised when the clip is chosen: counts 1 and 61 start the walk,
    // 31 and 91 the wave. A fade of 0.5 seconds spans 30 steps, so the next begins as the last
    // ends.
    for (auto _ : state) {
        // A new cross-fade every half second keeps two actions fading at all times.
        if (frame++ % 30 == 0) player->play(frame % 60 == 1 ? "walk" : "wave", 0.5);
        const ClipMixer::Pose& pose = player->update(dt);
        t += dt;
        const auto [yaw, pitch] = look.step(dt);
        Procedural::LayerInput in{.yaw = yaw, .pitch = pitch, .breathing = Procedural::breath(t)};
        const auto quat = [&](std::size_t n) { return Quatd::of(pose.rotation[n]); };
        const auto turned = Procedural::layers(axes, {quat(chest), quat(neck), quat(head)}, in);
        const Quatd jawTurn = jaw.lowerTurn(mouth.step(dt));
        const auto angles = wings.update(dt, false);
        std::array<Quatd, 6> wingTurns{};
        for (std::size_t i = 0; i < 6 && built; ++i) {
            // Three turns per chain: i = 4 takes chain 1 with angle set 1. Both chains use the
            // same three sets.
            const auto& chain = built->chains[i / 3];
            wingTurns[i] = Wings::turn(chain.yaw, angles[i % 3].yaw, chain.lift, angles[i % 3].lift);
        }
        // The lids are driven shut while the count modulo 120 is below 10, so ten frames in every
        // two seconds once the count has passed 120. The result is fed back as the next step's
        // start.
        shut = Eyelids::step(shut, frame % 120 < 10 ? 1 : 0, dt, false);
        const auto lid = eyes.lidAt(shut);
        // Nothing else reads these results, so without these calls the compiler could drop the
        // work being timed.
        benchmark::DoNotOptimize(turned);
        benchmark::DoNotOptimize(jawTurn);
        benchmark::DoNotOptimize(wingTurns);
        benchmark::DoNotOptimize(lid);
    }
}
BENCHMARK(AnimationStep)->Unit(benchmark::kMicrosecond);

const GLTFModel& dragon() {
    static const GLTFModel m = std::move(GLTFModel::fromGLB(gltfwrite::figures::figure({.density = 10}).glb())).value();
    return m;
}

void WingRigBuild(benchmark::State& state) {
    const GLTFModel& m = dragon();
    for (auto _ : state) {
        auto built = WingRig::build(m);
        benchmark::DoNotOptimize(built);
    }
    state.counters["vertices"] = double(m.meshes()[0].primitives[0].vertexCount());
}
BENCHMARK(WingRigBuild)->Unit(benchmark::kMillisecond);

void WingTuckFit(benchmark::State& state) {
    const GLTFModel& m = dragon();
    // Built outside the loop, so only the fit and the clip lookup are timed.
    const auto built = WingRig::build(m);
    for (auto _ : state) {
        auto tuck = WingRig::fitTuck(m, *built, m.clip("idle"));
        benchmark::DoNotOptimize(tuck);
    }
}
BENCHMARK(WingTuckFit)->Unit(benchmark::kMillisecond);

} // namespace
