// Frame records from the brain's fuzz corpus and from the brain itself, mutated field by field to
// numbers that are no numbers or are huge, and byte by byte: applying them never crashes, and the
// scene keeps numbers in every transform and draws.
#include "brain/StageFolder.h"
#include "brain/StageReplay.h"
#include "native/StageFolderFiles.h"
#include "platform/JSONText.h"
#include "StageSupport.h"

#include <GLES3/gl3.h>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

namespace pelorix::testing {
namespace {

namespace fs = std::filesystem;
using FD = FrameDescription;

// Gathers the seeds both tests start from. Stored files come in whatever order the directory
// iterator gives, so a seed number in a failure message may name another record on another
// machine. Files that cannot be read or decoded are skipped without failing, which is why the
// first test asserts a minimum count.
std::vector<FD> corpus() {
    std::vector<FD> out;
    for (const auto& entry : fs::directory_iterator(fs::path(PELORIX_SOURCE_DIR) / "fuzz" / "seeds" / "effects_frames"))
        if (const auto text = native::readFile(entry.path(), 1 << 20))
            if (auto frame = FrameCoding::decode<FD>(*text)) out.push_back(std::move(*frame));
    // The brain's own records of a pet greeted, poked and walking.
    Brain::StageReplay::Options options;
    // The callback below keeps just the output lines that hold a "frame" member, so frames have to
    // be switched on here for the replay to add any seed.
    options.frames = true;
    options.fps = 10;
    Brain::StageReplay replay(Brain::StageFolder::onDisk(shippedStage().string()), options, [&](std::string_view line) {
        const auto parsed = JSONText::parseJson(line);
        if (!parsed || !parsed->contains("frame")) return;
        if (auto frame = FrameCoding::decode<FD>(JSONText::writeJson((*parsed)["frame"]).value_or("")))
            out.push_back(std::move(*frame));
    });
    for (const char* script : {"start.jsonl", "poke.jsonl", "say.jsonl"})
        if (const auto text = native::readFile(fs::path(PELORIX_SOURCE_DIR) / "tools" / "stagereplay" / "scripts" / script, 1 << 20))
            (void)replay.play(*text);
    (void)replay.feed(replay.time() + 0.5, R"({"t":"walk","x":300})");
    // The walk is stamped half a second after the scripts' end, and the run goes on three seconds
    // from the time read after that feed, so walking frames join the seeds.
    replay.runUntil(replay.time() + 3);
    return out;
}

// True when no component is NaN or infinite; a single bad one in any of the four columns is enough
// to fail.
bool finite(const Mat4f& m) {
    for (const auto& c : m.columns)
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) || !std::isfinite(c.w)) return false;
    return true;
}

// Every node of the tree under `node` has a finite world transform.
bool finite(const draw::Node& node) {
    if (!finite(node.worldTransform())) return false;
    for (const auto& child : node.children())
        if (!finite(*child)) return false;
    return true;
}

// One way of making a record hostile: a numeric field set to a value.
using Mutation = std::function<void(FD&, double)>;

// The position in this list is the "mutation" number printed on failure, so an entry added in the
// middle shifts the later numbers. Where an entry sets a companion field, such as a pose name
// beside its amount, the companion is an ordinary value and just v is hostile.
std::vector<Mutation> mutations() {
    using P = FD::Prop;
    // The returned closure copies the three pointers, because the parameters are gone by the time
    // it runs; the texts themselves are literals and stay alive. The prop is appended, so whatever
    // props the seed already had remain beside it.
    const auto prop = [](const char* id, const char* kind, const char* key) -> Mutation {
        return [=](FD& d, double v) { d.props.push_back(P(id, "", 0, 0, 0, 10, std::nullopt, kind, FD::Numbers{{key, v}})); };
    };
    // Facing is an integer, and casting NaN or an out-of-range double to one is undefined. Its
    // entry therefore turns non-finite values into 0 and clamps the rest to 1e18 either way,
    // inside the int64 limit of about 9.2e18: 1e300 becomes 1e18.
    return {
        [](FD& d, double v) { d.dt = v; },
        [](FD& d, double v) { d.place.feetX = v; },
        [](FD& d, double v) { d.place.feetY = v; },
        [](FD& d, double v) { d.place.height = v; },
        [](FD& d, double v) { d.place.facing = std::int64_t(std::isfinite(v) ? std::clamp(v, -1e18, 1e18) : 0); },
        [](FD& d, double v) { d.place.windowX = v; d.place.windowY = v; },
        [](FD& d, double v) { d.place.windowW = v; d.place.windowH = 200; },
        [](FD& d, double v) { d.place.windowW = 240; d.place.windowH = v; },
        [](FD& d, double v) { d.place.floor = v; },
        [](FD& d, double v) { d.jaw = v; },
        [](FD& d, double v) { d.eyelids = v; },
        [](FD& d, double v) { d.idleRate = v; },
        [](FD& d, double v) { d.look = FD::Look(v, v); },
        [](FD& d, double v) { d.poses.chestPitch = v; d.poses.headPitch = v; d.poses.headRoll = v; },
        [](FD& d, double v) { d.poses.roll = v; },
        [](FD& d, double v) { d.poses.lift = v; },
        [](FD& d, double v) { d.poses.squash = v; },
        [](FD& d, double v) { d.poses.doze = v; },
        [](FD& d, double v) { d.poses.squashSince = 0.1; d.poses.squashAmount = v; },
        [](FD& d, double v) { d.poses.pose = "hop"; d.poses.poseShare = 0.25; d.poses.poseAmount = v; },
        [](FD& d, double v) { d.poses.pose = "munch"; d.poses.poseShare = 0.5; d.poses.poseSeconds = v; },
        [](FD& d, double v) { d.poses.pose = "tremble"; d.poses.poseShare = v; d.poses.poseSeconds = 1; },
        [](FD& d, double v) { d.poses.spin = v; },
        [](FD& d, double v) { d.air = FD::Air(v, v, v, v, v); },
        [](FD& d, double v) {
            d.clip = FD::ClipRequest(FD::ClipRequest::Kind::slot, "wave", {"happy"}, v, v, v, std::int64_t(0));
        },
        [](FD& d, double v) { d.clip = FD::ClipRequest(FD::ClipRequest::Kind::loop, "dance", {}, v, std::nullopt, std::nullopt, std::int64_t(-5)); },
        prop("chore", "bed", "pet.lie"),
        prop("chore", "bed", "pet.laid"),
        prop("chore", "bed", "pet.turned"),
        prop("chore", "bed", "pet.before"),
        prop("chore", "bed", "pet.scale"),
        prop("chore", "bed", "pet.edge"),
        prop("ladder", "ladder", "turn"),
        prop("ladder", "ladder", "tip"),
        [](FD& d, double v) {
            // Written out because prop() sets one key, and here "climb" and "into" must be hostile
            // in the same prop.
            d.props.push_back(P("ladder", "", 0, 0, 0, 10, std::nullopt, "ladder", FD::Numbers{{"climb", v}, {"into", v}}));
        },
        prop("field", "field", "power"),
        prop("prey", "prey", "burn"),
        [](FD& d, double v) { d.wear.emplace_back("crown", "assets/wear/crown.glb", "head", std::vector<double>(16, v)); },
    };
}

// The value 1e300 passes an isfinite test as a double yet lies far beyond a float's range of about
// 3.4e38, so a check made before narrowing does not catch it. In the same way 1e-300 is above zero
// as a double and becomes 0 as a float, which matters to a divisor.
constexpr double hostile[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1e300, -1e300, 1e-300, -1, 0};

TEST(FrameFuzz, HostileRecordsNeverBreakTheScene) {
    const std::vector<FD> seeds = corpus();
    ASSERT_GT(seeds.size(), 20u);
    StageBench bench({240, 200}, 2);
    const bool drawing = bench.draws();
    ASSERT_EQ(bench.load(), NativeStage::Loaded::loaded);
    NativeStage& stage = *bench.stage;
    stage.brainDriven = true;
    const auto mutators = mutations();
    int applied = 0;
    // Applies one record, lets a frame pass, and judges the scene twice: with the hostile record
    // in force, and after a sane one. The second look finds a NaN that has settled in state
    // carried from frame to frame.
    const auto step = [&](const FD& d) {
        stage.apply(d);
        // The clock moves on steps that do not draw as well, so two draws lie 17/60, about 0.28
        // seconds, apart.
        bench.clock += 1.0 / 60;
        // Drawing one step in 17 still reaches every hostile value: 17 leaves 1 when divided by
        // the 8 values, so within a seed each draw falls on the value after the last one's.
        if (drawing && applied % 17 == 0) {
            stage.onFrame = nullptr;
            stage.draw(bench.clock);
        } else {
            stage.advance(1.0 / 60);
        }
        ++applied;
        // Must be read before the sane record goes in, which could overwrite a broken transform
        // and hide it.
        const bool kept = finite(stage.nodes().scene());
        // Back to a sane record, as the brain's next frame would be.
        stage.apply(seeds.front());
        stage.advance(1.0 / 60);
        return kept && finite(stage.nodes().scene());
    };
    for (std::size_t s = 0; s < seeds.size(); s += 7) {
        EXPECT_TRUE(step(seeds[s])) << "seed " << s;
        for (std::size_t m = 0; m < mutators.size(); ++m)
            for (const double v : hostile) {
                // A fresh copy each time, so that one mutation never adds to another and a failure
                // names the single field at fault.
                FD d = seeds[s];
                mutators[m](d, v);
                EXPECT_TRUE(step(d)) << "seed " << s << " mutation " << m << " value " << v;
            }
    }
    if (drawing) {
        // GL holds an error until it is asked for, so one question after the loop can still report
        // an earlier draw. It needs a context, hence the condition.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // With the least allowed 21 seeds, the loop takes numbers 0, 7 and 14, each with 1 plain step
    // and 38 × 8 mutated ones: 915 in all.
    EXPECT_GT(applied, 500);
}

TEST(FrameFuzz, MutatedTextsThatStillReadAsRecordsApplySafely) {
    const std::vector<FD> seeds = corpus();
    StageBench bench;
    ASSERT_EQ(bench.load(), NativeStage::Loaded::loaded);
    // A fixed start gives the same sequence of random numbers on every run.
    std::mt19937 random(20261216);
    int read = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = FrameCoding::encode(seeds[std::size_t(i) % seeds.size()]).value();
        // One to four edits. An erase can leave nothing, and the emptiness check then stops the
        // loop before a remainder by a size of zero.
        for (int n = 1 + int(random() % 4); n > 0 && !text.empty(); --n) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = char("0123456789e-.9"[random() % 14]);
                break;
            case 1:
                // Up to 300 nines in a row: inside a number they make it huge, about 1e300 on
                // their own.
                text.insert(at, std::string(1 + random() % 300, '9'));
                break;
            case 2:
                text.erase(at, 1 + random() % 8);
                break;
            default:
                text[at] = char(random() % 256);
                break;
            }
        }
        const auto frame = FrameCoding::decode<FD>(text);
        if (!frame) continue;
        ++read;
        // One stage takes all the texts with no sane record between them, so a bad transform may
        // stem from an earlier text than the one printed.
        bench.stage->apply(*frame);
        bench.stage->advance(1.0 / 60);
        EXPECT_TRUE(finite(bench.stage->nodes().scene())) << text;
    }
    // Texts that no longer decode are passed over, so this keeps the test from succeeding with
    // hardly anything applied.
    EXPECT_GT(read, 100);
}

} // namespace
} // namespace pelorix::testing
