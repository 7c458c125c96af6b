// The brain reads a "cursor" text for every cursor sample and writes a "hit" for each; both sit on
// the per-frame path of the native stage.
#include "protocol/Bridge.h"
#include "protocol/BridgeCatalog.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace Bridge = pelorix::Brain::Bridge;

const std::string cursorText = R"({"t":"cursor","x":512.25,"y":300.5,"seq":123456,"at":98765.4321})";

void DecodeCursor(benchmark::State& state) {
    for (auto _ : state) {
        auto message = Bridge::decode(cursorText);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(DecodeCursor);

void ValidateCursorFields(benchmark::State& state) {
    const auto doc = nlohmann::json::parse(cursorText, nullptr, false);
    const auto& entry = *pelorix::BridgeCatalog::toStage().find("cursor");
    for (auto _ : state) {
        bool ok = true;
        for (const auto& [field, type] : entry.fields)
            ok = ok && pelorix::BridgeCatalog::valid(type, doc[field]);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(ValidateCursorFields);

void EncodeHit(benchmark::State& state) {
    const Bridge::StageMessage hit = Bridge::StageMessage::Hit{true, "belly", 123456};
    for (auto _ : state) {
        auto text = Bridge::encode(hit);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(EncodeHit);

} // namespace
