// Reading and posing a character-sized model: about 50,000 skinned vertices, 60 joints, ten clips.
#include "../tools/gltfwrite/GlbWriter.h"
#include "model/GLTFModel.h"
#include "rig/Loops.h"
#include "rig/SkinSamples.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace pelorix;

namespace {

// A skinned grid, a tree of joints and a set of clips are computed and written as GLB bytes in
// memory, and those bytes are parsed into one model. Both results are function-local statics, made
// on first use and before the timed loop of the benchmark that asks for them. ReadAndBuild parses
// the bytes again on each pass; the others share the parsed model, which is const. The content
// comes from formulas with no random source, so one run's figures can be compared with another's.
constexpr int jointCount = 60;
constexpr int columns = 250, rows = 200; // 50,000 vertices
constexpr int clipCount = 10, keysPerChannel = 30;

gltfwrite::Bytes character() {
    gltfwrite::Writer w;
    gltfwrite::Primitive p;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int v = r * columns + c;
            p.positions.insert(p.positions.end(),
                               {float(c) * 0.01f, float(r) * 0.01f, std::sin(float(v)) * 0.05f});
            p.normals.insert(p.normals.end(), {0, 0, 1});
            // Two joints per vertex, neighbours by number: vertex 59 uses joints 59 and 0. Their
            // weights, 0.7 and 0.3, add up to 1, and the two unused slots weigh nothing.
            p.joints.insert(p.joints.end(),
                            {std::uint16_t(v % jointCount), std::uint16_t((v + 1) % jointCount), 0, 0});
            p.weights.insert(p.weights.end(), {0.7f, 0.3f, 0, 0});
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // The cell's corners: a, b to its right, d above a, e above b. The first cell gives
            // triangles 0, 1, 250 and 1, 251, 250, both counterclockwise seen from +z, which
            // agrees with the normals.
            const std::uint32_t a = std::uint32_t(r * columns + c), b = a + 1, d = a + columns, e = d + 1;
            p.indices.insert(p.indices.end(), {a, b, d, b, e, d});
        }
    p.material = 0;
    w.addMaterial({.name = "fur", .baseColor = {0.9f, 0.5f, 0.2f, 1}});
    w.addMesh({"body", {p}});

    // Joints 0..59 as a binary tree, then the mesh node.
    std::vector<float> inverseBind;
    // Each joint's height at rest, needed for its inverse bind matrix. A parent's number is lower
    // than its child's, so its height is already there: joint 3 stands on joint 1, at 1.05, and
    // gets 1.10.
    std::vector<float> worldY(jointCount);
    for (int j = 0; j < jointCount; ++j) {
        gltfwrite::Node node{.name = "mixamorig:Bone" + std::to_string(j),
                             .translation = {{0, j == 0 ? 1.0f : 0.05f, 0}}};
        // Children are named by index before they are added. Joint 29 has only joint 59, since 60
        // is out of range, and joints from 30 on have none.
        for (int child : {2 * j + 1, 2 * j + 2})
            if (child < jointCount) node.children.push_back(child);
        w.addNode(node);
        worldY[std::size_t(j)] = j == 0 ? 1.0f : worldY[std::size_t((j - 1) / 2)] + 0.05f;
        // Column by column, so the translation sits in elements 12 to 14. The joints are only
        // moved at rest, never turned, so the inverse is just the negated height.
        const float inv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -worldY[std::size_t(j)], 0, 1};
        inverseBind.insert(inverseBind.end(), inv, inv + 16);
    }
    w.addNode({.name = "Body", .mesh = 0, .skin = 0});
    std::vector<int> joints(jointCount);
    // A joint's number serves as its node index only because the joints were the first nodes
    // added. A node added before them would shift every index.
    for (int j = 0; j < jointCount; ++j)
        joints[std::size_t(j)] = j;
    w.addSkin({joints, inverseBind});

    for (int k = 0; k < clipCount; ++k) {
        gltfwrite::Clip clip{"clip" + std::to_string(k), {}};
        std::vector<float> times;
        // Dividing by 29 rather than 30 puts the last key at exactly 1 second.
        for (int i = 0; i < keysPerChannel; ++i)
            times.push_back(float(i) / (keysPerChannel - 1));
        for (int j = 0; j < jointCount; ++j) {
            gltfwrite::Channel ch{.node = j, .path = "rotation", .times = times};
            for (int i = 0; i < keysPerChannel; ++i) {
                const float angle = 0.3f * std::sin(float(i + j + k) * 0.4f);
                // A turn about x as a quaternion in x, y, z, w order. Half the angle goes into
                // both sine and cosine, which keeps its length at 1.
                ch.values.insert(ch.values.end(), {std::sin(angle / 2), 0, 0, std::cos(angle / 2)});
            }
            clip.channels.push_back(std::move(ch));
        }
        // Odd clips step the root from key to key. Its height stays at the 1 it has at rest, while
        // x goes from 0 to 0.29.
        gltfwrite::Channel move{.node = 0, .path = "translation", .step = k % 2 == 1, .times = times};
        for (int i = 0; i < keysPerChannel; ++i)
            move.values.insert(move.values.end(), {float(i) * 0.01f, 1, 0});
        clip.channels.push_back(std::move(move));
        w.addClip(clip);
    }
    return w.glb();
}

const gltfwrite::Bytes& file() {
    static const gltfwrite::Bytes bytes = character();
    return bytes;
}

const GLTFModel& model() {
    static const GLTFModel m = std::move(GLTFModel::fromGLB(file())).value();
    return m;
}

void ReadAndBuild(benchmark::State& state) {
    const auto& bytes = file();
    for (auto _ : state) {
        auto m = GLTFModel::fromGLB(bytes);
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.counters["fileMB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(ReadAndBuild)->Unit(benchmark::kMillisecond);

// One pose: every node's local and world matrix for a clip at a time.
void Pose(benchmark::State& state) {
    const GLTFModel& m = model();
    const GLTFModel::Clip& clip = m.clips()[3];
    double t = 0;
    for (auto _ : state) {
        auto world = m.world(m.local(&clip, t));
        benchmark::DoNotOptimize(world);
        // Moves on by about a 60 Hz frame, so successive passes fall between different keys, and
        // wraps to stay inside the clip.
        t = std::fmod(t + 0.0167, clip.length);
    }
}
BENCHMARK(Pose)->Unit(benchmark::kMicrosecond);

// The skinned bounding box visits every vertex.
void SkinnedBounds(benchmark::State& state) {
    const GLTFModel& m = model();
    for (auto _ : state) {
        auto box = m.bounds(&m.clips()[0], 0.5);
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(SkinnedBounds)->Unit(benchmark::kMillisecond);

void SkinSamplePoints(benchmark::State& state) {
    const GLTFModel& m = model();
    const auto samples = SkinSamples::make(m);
    // The pose is worked out before the loop, so only finding the points is timed.
    const auto world = m.world(m.local(&m.clips()[1], 0.25));
    for (auto _ : state) {
        auto points = samples->points(m, [&](std::size_t node) { return world[node]; });
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(SkinSamplePoints)->Unit(benchmark::kMicrosecond);

void MendClip(benchmark::State& state) {
    const GLTFModel& m = model();
    for (auto _ : state) {
        // The clip is read from the const model, so each pass mends the same original and not an
        // already mended one.
        auto clip = Loops::mended(m.clips()[2]);
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK(MendClip)->Unit(benchmark::kMicrosecond);

} // namespace
