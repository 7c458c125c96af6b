// Arbitrary sequences of cursor samples, presses, releases and window moves through the gesture
// recognizer: times out of order, positions that are not numbers or infinite, releases without a
// press. It must never crash, never report a gesture outside its list or with a side or velocity
// that is not a number, and never keep more samples than its cap.
#include "life/GestureRecognizer.h"
#include "protocol/BridgeCatalog.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace pelorix::Brain::Gestures;

// Ends the process when a promise is broken, in builds with and without NDEBUG.
void require(bool condition) {
    if (!condition) std::abort();
}

// The pieces are cut at a fixed width, often in the middle of a word, and the compiler joins them:
// the first ends in ap and the second starts with proachMin. An edit must keep the joined text
// valid JSON, or table stops the run.
constexpr std::string_view tableText =
    R"({"version":1,"referenceHeight":140,"scaled":["minStroke","maxStroke","maxSpeed","radius","rearm","ap)"
    R"(proachMin","minSpeed","faceClear","stopSpeed","maxMove","minMove","minPull"],"zones":{"pet":["head",)"
    R"("back","neck","cheek"],"scratch":["neck","cheek","head"],"treat":["mouth"],"kick":["belly","back","h)"
    R"(ips","leg","paw"],"kickThrough":["belly","back","hips","leg","paw","tail"],"tickle":["belly","paw",")"
    R"(leg"],"slap":["head","cheek","mouth"],"face":["head","cheek","mouth"],"tail":["tail"],"nearFace":["h)"
    R"(ead","cheek","mouth","neck"]},"thresholds":{"pet":{"cooldown":2,"minStroke":8,"minSeconds":0.6,"minR)"
    R"(eversals":2,"maxSpeed":900},"scratch":{"cooldown":2,"graceSeconds":0.2,"minStroke":3,"maxStroke":30,)"
    R"("windowSeconds":0.8,"minReversals":6},"treat":{"cooldown":4,"radius":14,"rearm":40,"approachSeconds")"
    R"(:0.5,"approachMin":30,"dwellSeconds":0.8},"kick":{"cooldown":1.5,"windowSeconds":0.25,"minStepSecond)"
    R"(s":0.03,"minSpeed":900,"minStraightness":0.8,"faceClear":20,"endSeconds":0.5,"stopSpeed":250},"tickl)"
    R"(e":{"cooldown":2,"graceSeconds":0.2,"minStroke":4,"maxStroke":40,"windowSeconds":0.8,"minReversals":)"
    R"(6},"slap":{"cooldown":1.5,"windowSeconds":0.2,"minStepSeconds":0.03,"minSpeed":900,"minSideways":1.5)"
    R"(,"endSeconds":0.4,"stopSpeed":250},"poke":{"cooldown":0.5,"maxSeconds":0.3,"maxMove":6},"tailPull":{)"
    R"("cooldown":1,"minPull":20},"drag":{"cooldown":0,"minMove":8},"drop":{"cooldown":0},"throw":{"cooldow)"
    R"(n":0,"windowSeconds":0.1,"minSpeed":600},"stare":{"cooldown":20,"radius":120,"maxMove":10,"seconds":)"
    R"(4},"tease":{"cooldown":3,"graceSeconds":0.2,"minStroke":6,"maxStroke":60,"windowSeconds":1,"minRever)"
    R"(sals":6,"radius":80}}})";

// Reads and scales the table once, on first use. The reader is called by its full name because the
// static variable, also named read, hides it inside the lambda. The result is required to be good
// before it is dereferenced.
const Table& table() {
    static const Table read = [] {
        const std::vector<std::string> ids(pelorix::BridgeCatalog::zones.begin(), pelorix::BridgeCatalog::zones.end());
        auto result = pelorix::Brain::Gestures::read(tableText, ids);
        require(result.ok());
        return scale(*result, 180);
    }();
    return read;
}

// Takes the input apart byte by byte. Past the end every byte is 0, so a step begun on the last
// byte still gets all its values, and the main loop ends because each step uses up at least one
// byte.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    // Mostly small steps a real cursor makes, sometimes any double at all.
    double number(double scale) {
        const std::uint8_t kind = byte();
        // 200 of the 256 kinds give a small step from -128 to 127 times the scale; with 0.002 that
        // is -0.256 to 0.254, so time can run backwards. An exhausted input reads as kind 0 and
        // byte 0, hence -128 times the scale.
        if (kind < 200) return (static_cast<int>(byte()) - 128) * scale;
        std::uint64_t bits = 0;
        // The other kinds fill all 64 bits from the next eight bytes, highest first, so NaN,
        // infinities and huge values turn up. The memcpy below reinterprets the bits without
        // breaking the aliasing rules.
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | byte();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

// Having no event is always fine. An event must carry a name from the list, a side of -1, 0 or 1,
// and the right velocity.
void check(const std::optional<Event>& event) {
    if (!event) return;
    bool known = false;
    for (auto name : all)
        known = known || name == event->name;
    require(known);
    require(event->side == -1 || event->side == 0 || event->side == 1);
    // The two velocity parts come together or not at all, and they are there exactly when the
    // gesture is a throw.
    require(event->vx.has_value() == (event->name == "throw") && event->vx.has_value() == event->vy.has_value());
    if (event->vx) require(std::isfinite(*event->vx) && std::isfinite(*event->vy));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The catalogue's zones plus none, for samples that touch no zone. The extra entry also keeps
    // the list from being empty, which the modulo below relies on.
    static const std::vector<std::string> zones = [] {
        std::vector<std::string> out(pelorix::BridgeCatalog::zones.begin(), pelorix::BridgeCatalog::zones.end());
        out.emplace_back("none");
        return out;
    }();
    // A new recognizer for each input, so a finding depends on this input alone; only the
    // read-only table is shared.
    Recognizer recognizer(table());
    Reader in{data, size};
    double t = 0, x = 100, y = 100;
    while (!in.done()) {
        const std::uint8_t op = in.byte();
        // The numbers are differences added to the running position, so the samples form a path
        // instead of unrelated points.
        t += in.number(0.002);
        x += in.number(1);
        y += in.number(1);
        Sample s;
        s.t = t;
        s.x = x;
        s.y = y;
        s.zone = zones[in.byte() % zones.size()];
        // Each low bit decides whether an optional value is set at all. For grounded, bit 8 sets
        // it and bit 16 gives the value: 8 means false, 24 means true, and 16 alone leaves it
        // unset.
        const std::uint8_t extras = in.byte();
        if (extras & 1) s.head = in.number(1);
        if (extras & 2) s.mouth = in.number(1);
        if (extras & 4) s.face = in.number(1);
        if (extras & 8) s.grounded = (extras & 16) != 0;
        // Four of the eight remainders, 4 to 7, push a plain sample, so about half the steps are
        // movement between presses and releases.
        switch (op % 8) {
        case 0:
            check(recognizer.press(s));
            break;
        case 1:
            check(recognizer.release(s));
            break;
        case 2:
            recognizer.shift(in.number(1), in.number(1));
            break;
        case 3:
            // Only the exact value 3 resets; 11, 19 and the others with this remainder do nothing.
            // A reset on one step in eight would keep emptying the history before it could grow
            // towards its cap.
            if (op == 3) recognizer.reset();
            break;
        default:
            check(recognizer.push(s));
        }
        // Checked after every step, whatever the operation was, so the cap may not be passed even
        // for a moment between calls.
        require(recognizer.history().size() <= Recognizer::mostSamples);
        // Keep the walk finite so that later samples can still be usable ones.
        if (!std::isfinite(t) || std::fabs(t) > 1e12) t = 0;
        // The finite test is needed beside the size test because a comparison with NaN is false.
        // The wild value has already been through the recognizer in this step; only the next step
        // starts from 100 again.
        if (!std::isfinite(x) || std::fabs(x) > 1e6) x = 100;
        if (!std::isfinite(y) || std::fabs(y) > 1e6) y = 100;
    }
    return 0;
}
