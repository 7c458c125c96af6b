// The recognizer takes every pointer sample (up to the shell's cursor rate) and the talking mouth
// makes a track whenever a new text shows, inside the frame step: both must stay far below a frame's
// budget; a sample should cost well under a microsecond.
#include "life/GestureRecognizer.h"
#include "life/TalkingMouth.h"
#include "protocol/BridgeCatalog.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace pelorix::Brain;

Gestures::Table table() {
    std::ifstream in(std::string(PELORIX_SOURCE_DIR) + "/tests/life/fixtures/gestures.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> ids(pelorix::BridgeCatalog::zones.begin(), pelorix::BridgeCatalog::zones.end());
    auto read = Gestures::read(text, ids);
    return read ? Gestures::scale(*read, 180) : Gestures::Table{};
}

// A pointer wandering over the pet at 120 samples a second: across its zones, stroking, shaking and
// resting, so that every test runs.
void recognizerPerSample(benchmark::State& state) {
    const char* zones[] = {"none", "head", "back", "belly", "mouth", "cheek", "paw", "none"};
    std::vector<Gestures::Sample> trace;
    for (int i = 0; i < 4096; ++i) {
        Gestures::Sample s;
        s.t = i / 120.0;
        s.x = 200 + 80 * std::sin(i * 0.07) + 6 * std::sin(i * 1.3);
        s.y = 200 + 60 * std::cos(i * 0.05);
        s.zone = zones[(i / 40) % 8];
        s.head = std::fabs(s.x - 200);
        s.mouth = std::fabs(s.y - 200);
        s.face = s.head;
        trace.push_back(s);
    }
    Gestures::Recognizer recognizer(table());
    std::size_t i = 0;
    double offset = 0;
    for (auto _ : state) {
        Gestures::Sample s = trace[i];
        s.t += offset;
        benchmark::DoNotOptimize(recognizer.push(s));
        if (++i == trace.size()) {
            i = 0;
            offset += trace.back().t + 1;
        }
    }
}
BENCHMARK(recognizerPerSample);

// 240 UTF-16 units, the longest text the shell may ask the pet to say.
void talkClipOfALongText(benchmark::State& state) {
    std::string text;
    while (text.size() < 240)
        text += "Hello there, how are you today? ";
    text.resize(240);
    for (auto _ : state)
        benchmark::DoNotOptimize(Talk::talkClip(text, "en"));
}
BENCHMARK(talkClipOfALongText);

} // namespace
