// The coarser copy a software rasterizer draws a small pet with: how long making it takes (once, on
// the first frame the pet is drawn small) and how many triangles it leaves, for each shipped pet's
// skinned meshes at the renderer's tolerance.
//
// The least of five repetitions in each of three alternating rounds (Release, one core of a shared
// 15-core machine, quiet), vertices gathered into cubes of two edges against places moved within
// 0.4 of an edge, milliseconds (triangles of the copy):
//
//                        fox (23,986)       elder dragon (37,590)   sheep (16,432)
//   gathered in cubes    18.8-20.1 (13,956)  28.7-29.5 (20,096)     12.7-14.9 (9,948)
//   moved within 0.4     38.3-46.4 (8,810)   57.6-75.6 (13,254)     24.7-31.2 (6,142)
#include "ShippedPet.h"
#include "draw/NativeScene.h"
#include "gl/CoarseMesh.h"
#include "gl/PngCodec.h"
#include "model/GLTFModel.h"

#include <benchmark/benchmark.h>
#include <optional>

using namespace pelorix;

namespace {

const char* const pets[] = {"fox", "dragon_elder", "sheep"};

using benchShipped::load;

void skinnedMeshes(const draw::Node& node, std::vector<const draw::Node*>& into) {
    if (node.geometry && node.geometry->source && node.skinner) into.push_back(&node);
    for (const auto& child : node.children())
        skinnedMeshes(*child, into);
}

void coarseCopy(benchmark::State& state) {
    const std::string pet = pets[state.range(0)];
    const auto model = load(pet);
    if (!model) {
        state.SkipWithError("no model");
        return;
    }
    const NativeScene built(*model, nullptr, nullptr, gl::PngCodec::decode);
    std::vector<const draw::Node*> meshes;
    skinnedMeshes(*built.ownedRoot, meshes);
    if (meshes.empty()) {
        state.SkipWithError("no skinned mesh");
        return;
    }
    std::size_t before = 0, after = 0;
    for (auto _ : state) {
        before = after = 0;
        for (const draw::Node* m : meshes) {
            const draw::GeometrySource& source = *m->geometry->source;
            const gl::CoarseMesh copy =
                gl::CoarseMesh::of(source, m->skinner->joints.get(), m->skinner->weights.get(),
                                   gl::CoarseMesh::typicalEdge(source) * gl::CoarseMesh::toleranceEdges);
            before += source.indices().size() / 3;
            after += copy.indices.size() / 3;
            benchmark::DoNotOptimize(copy.indices.data());
        }
    }
    state.counters["triangles"] = double(before);
    state.counters["copy triangles"] = double(after);
    state.SetLabel(pet);
}

BENCHMARK(coarseCopy)->ArgName("pet")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
