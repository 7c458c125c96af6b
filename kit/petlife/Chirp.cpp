/*
 * Computes the pet's sounds sample by sample and packs them as 16-bit mono WAV data.
 * Chirp::wav(name) chooses a recipe; the recipe fills a vector of doubles, which is scaled to a
 * peak, turned into whole numbers and written behind a header. Randomness comes from a Source that
 * each noisy recipe starts from a constant seed, so the same arguments give the same samples, and
 * the order of the draws is part of the sound. Filters, phases and bubbles live within one call;
 * only constant tables are shared. Applause::samples mixes claps and a room echo itself and uses
 * Chirp only for packing.
 */
#include "petlife/Chirp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix {

namespace {

// The rate as a double, so divisions such as 1 / R are never whole-number divisions. Several
// lengths below are literal sample counts and do not follow a change of the rate.
constexpr double R = Chirp::rate;
constexpr double pi = std::numbers::pi;

// A 64-bit linear congruential source (Knuth's MMIX constants). A draw advances the state, then
// takes its top 53 bits as a number in [0, 1).
struct Source {
    std::uint64_t state;
    double next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The divisor is 2^53 and a double holds 53 bits exactly, so the largest draw stays just
        // below 1.
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
    double noise() { return 2 * next() - 1; }
};

// Changing a seed changes which random events occur and when, and through toPeak() also the
// loudness of everything around them.
constexpr std::uint64_t applauseSeed = 54511319734948190ull;
constexpr std::uint64_t laughSeed = 474299111942ull;
constexpr std::uint64_t strainSeed = 28869232382625ull;
constexpr std::uint64_t waterSeed = 104372259262951ull;
constexpr std::uint64_t flushSeed = 15795473ull;
constexpr std::uint64_t goldenSeed = 11400714819323198485ull; // bath and door

// A two-pole filter that rings at one frequency and keeps its last two outputs. A narrower
// bandwidth brings r closer to 1 and lets it ring longer. The factor g equals 1 - a1 - a2, so a
// constant input comes out unchanged. It must be fed each sample once, in order.
struct Resonator {
    double a1, a2, g;
    double y1 = 0, y2 = 0;
    Resonator(double frequency, double bandwidth) {
        const double r = std::exp(-pi * bandwidth / R);
        a1 = 2 * r * std::cos(2 * pi * frequency / R);
        a2 = -r * r;
        g = 1 - a1 + r * r;
    }
    double operator()(double x) {
        const double y = a1 * y1 + a2 * y2 + g * x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Moves its output a fixed fraction c towards the input at each sample. The recipes subtract one
// such output from another signal to keep only a band of frequencies.
struct LowPass {
    double c;
    double y = 0;
    explicit LowPass(double cutoff) : c(1 - std::exp(-2 * pi * cutoff / R)) {}
    double operator()(double x) {
        y = y + c * (x - y);
        return y;
    }
};

std::size_t truncCount(double n) {
    n = std::trunc(n);
    // NaN, infinite, zero and negative counts all become 0, so a recipe yields no samples instead
    // of casting them.
    return n > 0 && std::isfinite(n) ? static_cast<std::size_t>(n) : 0;
}

std::size_t sampleCount(double seconds) {
    return truncCount(seconds * R);
}

std::int64_t bubbleLife(double seconds) {
    const auto life = static_cast<std::int64_t>(std::trunc(seconds * R));
    // At least 1, because callers divide by the life to get the growth and fade per sample.
    return life < 2 ? 1 : life;
}

void appendLittle(WavData& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i) & 0xFF));
}

// Takes exactly a four-character literal; its closing zero is not written.
void appendTag(WavData& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// One period of the vocal folds' pulse that voices the laugh and the strain, for a phase from 0 to 1:
// a raised cosine opening until `open`, a quarter cosine closing over 0.15 until `shut`, then rest.
double glottalPulse(double phase, double open, double shut) {
    if (phase < open) return (1 - std::cos(pi * phase / open)) / 2;
    // The 0.15 is fixed, so callers must pass `shut` as `open` + 0.15 (0.4 and 0.55, 0.3 and 0.45)
    // for the pulse to reach 0 just as the rest begins.
    if (phase < shut) return std::cos((phase - open) * (pi / 2) / 0.15);
    return 0.0;
}

} // namespace

namespace Chirp {

// The seconds are shared among the beats: "happy" has 0.18 for 2 beats, so 0.09 each, not counting
// the silence after each beat. The transparent comparison lets find() take a string_view without
// building a string.
const std::map<std::string, Shape, std::less<>>& shapes() {
    static const std::map<std::string, Shape, std::less<>> table{
        {"happy", {660, 990, 0.18, 2}},     {"treat", {520, 1040, 0.16, 3}}, {"hurt", {700, 300, 0.22, 1}},
        {"surprise", {500, 1200, 0.12, 1}}, {"sleepy", {440, 330, 0.5, 1}},  {"grumble", {180, 140, 0.35, 2}},
        {"sneeze", {900, 380, 0.14, 1}},    {"hum", {330, 350, 0.3, 3}}};
    return table;
}

// Lengths in seconds. A name added here also needs a branch in noise(), which renders any name it
// does not test for as the door.
const std::map<std::string, double, std::less<>>& noises() {
    static const std::map<std::string, double, std::less<>> table{
        {"door", 0.45}, {"water", 7.5}, {"flush", 2.2}, {"bath", 14.4}};
    return table;
}

// Applied after the scaling to the peak; a noise without an entry, such as "bath", keeps its full
// level.
const std::map<std::string, double, std::less<>>& level() {
    static const std::map<std::string, double, std::less<>> table{
        {"door", 0.7}, {"water", 0.7}, {"flush", 0.7}};
    return table;
}

// Only the key matters to wav(); the length of the sound is set inside strain().
const std::map<std::string, double, std::less<>>& voices() {
    static const std::map<std::string, double, std::less<>> table{{"strain", 0.44}};
    return table;
}

const std::map<std::string, double, std::less<>>& laughPitches() {
    static const std::map<std::string, double, std::less<>> table{
        {"dragon_hatchling", 1.2}, {"dragon_young", 0.95}, {"dragon_adult", 0.82}, {"dragon_elder", 0.72}};
    return table;
}

WavData wav(const std::vector<std::int16_t>& samples) {
    // The sizes are 32-bit fields: a longer list is cut to what they can describe.
    constexpr std::size_t most = (0xFFFFFFFFull - 36) / 2;
    const std::size_t n = std::min(samples.size(), most);
    // At the limit n is 2147483629, so the data takes 4294967258 bytes and adding 36 still fits in
    // 32 bits.
    const auto dataBytes = static_cast<std::uint32_t>(2 * n);
    WavData out;
    out.reserve(44 + 2 * n);
    appendTag(out, "RIFF");
    // The bytes after this field when there are no samples: 4 for "WAVE", 8 + 16 for the format
    // chunk and 8 for the head of the data chunk.
    appendLittle(out, 36 + dataBytes, 4);
    appendTag(out, "WAVE");
    appendTag(out, "fmt ");
    // The 16 bytes of the format chunk follow: PCM, one channel, rate, bytes per second, bytes per
    // frame, bits per sample. Bytes per second and per frame derive from the others and must
    // change with them.
    appendLittle(out, 16, 4);
    appendLittle(out, 1, 2);
    appendLittle(out, 1, 2);
    appendLittle(out, rate, 4);
    appendLittle(out, rate * 2, 4);
    appendLittle(out, 2, 2);
    appendLittle(out, 16, 2);
    appendTag(out, "data");
    appendLittle(out, dataBytes, 4);
    // Going through the unsigned type keeps the two's complement pattern: -2 is written as FE FF.
    for (std::size_t i = 0; i < n; ++i)
        appendLittle(out, static_cast<std::uint16_t>(samples[i]), 2);
    return out;
}

WavData wav(const std::vector<double>& samples) {
    std::vector<std::int16_t> whole;
    whole.reserve(samples.size());
    for (const double s : samples) {
        // NaN would pass through clamp, and casting it is undefined, so it becomes silence. The
        // factor 32767 keeps 1.0 within range; -1.0 becomes -32767.
        const double clamped = std::isnan(s) ? 0 : std::clamp(s, -1.0, 1.0);
        whole.push_back(static_cast<std::int16_t>(std::trunc(clamped * 32767)));
    }
    return wav(whole);
}

std::vector<double> toPeak(std::vector<double> samples) {
    double peak = 0;
    for (const double s : samples)
        peak = std::max(peak, std::fabs(s));
    // Pure silence is returned as it is instead of being divided by 0.
    if (peak > 0)
        for (double& s : samples)
            s = s / peak * 0.95;
    return samples;
}

std::vector<double> samples(const Shape& shape) {
    if (shape.beats <= 0) return {};
    const std::size_t n = truncCount(shape.seconds * R / shape.beats);
    // At least 2, so the division by m - 1 is defined even for a beat of a single sample.
    const double m = static_cast<double>(std::max<std::size_t>(n, 2));
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(shape.beats) * (n + 661));
    double phase = 0;
    for (int beat = 0; beat < shape.beats; ++beat) {
        for (std::size_t k = 0; k < n; ++k) {
            const double s = static_cast<double>(k) / (m - 1);
            // Adds up the phase from the current frequency, so the glide has no jumps; computing
            // the sine from frequency times time would bend the pitch wrongly.
            phase += 2 * pi * (shape.from + (shape.to - shape.from) * s) / R;
            // A tone with its octave at a quarter strength. It fades in over the first 5 percent
            // of the beat (20 × 0.05 = 1) and out over the last 20 percent.
            out.push_back((std::sin(phase) + 0.25 * std::sin(2 * phase)) * std::min(1.0, 20 * s) *
                          std::min(1.0, 5 * (1 - s)));
        }
        out.insert(out.end(), 661, 0.0);
    }
    return toPeak(std::move(out));
}

std::vector<double> laugh(double pitch) {
    constexpr std::size_t n = 13230;
    const double p = std::isfinite(pitch) ? std::clamp(pitch, 0.5, 2.0) : 1.0;
    // The voice follows the full pitch, but the resonances only its square root: at pitch 0.64 the
    // first one moves from 480 to 384.
    const double q = std::sqrt(p);
    Resonator f1(480 * q, 110), f2(2600 * q, 260), f3(1900 * q, 170);
    Source source{laughSeed};
    double glottal = 0, jitter = 1, previous = 0;
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / R;
        // Three bursts, 0.2 seconds apart: k is the burst and c the time within it. At t = 0.45, k
        // is 2 and c is 0.05.
        const double k = std::min(std::floor(t / 0.2), 2.0);
        const double c = t - 0.2 * k;
        const double noise = source.noise();
        double breath = std::min(c / 0.012, 1.0);
        // Above 1 until c = 0.02, then down to 0 at 0.04, so each burst opens with a short puff of
        // breath that overlaps the start of the voice.
        const double release = (0.04 - c) / 0.02;
        if (release < 0)
            breath = 0;
        else if (release <= 1)
            breath *= release;
        double voiced = 0;
        if (c >= 0.022 && c < 0.15) {
            // Advances the phase in periods, not radians. The pitch falls by 10 percent within a
            // burst and by 7 percent of the base for each later burst, so the third runs at 0.86
            // of the first.
            glottal += (1 - 0.1 * (c - 0.03) / 0.12) * (1 - 0.07 * k) * p * 310 * jitter / R;
            if (glottal >= 1) {
                glottal -= 1;
                // Drawn once per period, not per sample: the pitch wavers by up to 1 percent from
                // one pulse to the next without turning into noise.
                jitter = 1 + 0.01 * source.noise();
            }
            const double g = glottalPulse(glottal, 0.4, 0.55);
            const double envelope =
                std::min(1.0, (c - 0.022) / 0.015) * std::clamp((0.15 - c) / 0.05, 0.0, 1.0);
            // The filters are driven by the change of the pulse, not its height, hence the
            // previous value.
            voiced = (g - previous) * envelope * 6;
            previous = g;
        } else {
            // Between the voiced stretches the memory is cleared, so the next burst does not start
            // with a difference from an old pulse.
            previous = 0;
        }
        const double x =
            (1 - 0.15 * k) * ((voiced != 0 ? 0.12 * noise : 0.0) + 0.5 * breath * noise + voiced);
        out[i] = f1(x) + 0.2 * f2(x) + 0.55 * f3(x);
    }
    // Fades the last 220 samples, from 219/220 down to exactly 0 at index 13229, so the sound does
    // not end in a click.
    for (std::size_t i = n - 220; i < n; ++i)
        out[i] *= static_cast<double>(13229 - i) / 220;
    out = toPeak(std::move(out));
    for (double& s : out)
        s *= 0.6;
    return out;
}

std::vector<double> strain() {
    constexpr std::size_t n = 9702;
    Source source{strainSeed};
    Resonator low(350, 90), high(1400, 130);
    LowPass l1(6000), l2(2000);
    double phase = 0, jitter = 1, previous = 0;
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / R;
        // Switches to the second grunt at 0.21, inside the pause: the first ends at 0.15 and c
        // stays negative until 0.27.
        const double b = t >= 0.21 ? 1 : 0;
        const double c = t - 0.27 * b;
        const double noise = source.noise();
        double x = 0, mix = 0;
        if (c >= 0 && c < 0.15) {
            // Each grunt restarts its pulse from rest, so nothing carries over from the one
            // before.
            const bool first = c < 1 / R;
            if (first) {
                phase = 0;
                previous = 0;
            } else {
                // The first grunt climbs from 135 to 155 Hz over 0.105 seconds, the second from
                // 142 to 162.
                phase += (135 + 20 * std::min(c / 0.105, 1.0) + 7 * b) * jitter / R;
                if (phase >= 1) {
                    phase -= 1;
                    jitter = 1 + 0.012 * source.noise();
                }
            }
            const double g = glottalPulse(phase, 0.3, 0.45);
            const double e1 = std::min(1.0, c / 0.008) * std::clamp((0.12 - c) / 0.035, 0.0, 1.0);
            // The breath swells from 0.07 to 0.11 while the voice (e1) fades from 0.085 to 0.12,
            // so the grunt passes into an exhalation.
            const double e2 =
                std::clamp((c - 0.07) / 0.04, 0.0, 1.0) * std::clamp((0.15 - c) / 0.04, 0.0, 1.0);
            x = 10 * e1 * (g - previous) + 0.35 * noise * (0.1 * e1 + e2);
            mix = 0.25 * e2;
            previous = g;
        }
        const double voiced = high(low(x));
        // The filters run through the pauses too, fed with zeros, so their ringing dies away
        // naturally.
        const double a = l1(noise);
        const double b2 = l2(a);
        out[i] = voiced + mix * (a - b2);
    }
    return toPeak(std::move(out));
}

void Bubbles::add(const Bubble& bubble) {
    // A full set drops the newcomer. The callers have made their draws by then, so the random
    // sequence is the same either way.
    if (live.size() < most) live.push_back(bubble);
}

double Bubbles::next() {
    double sum = 0;
    // Runs backwards so that erasing a bubble only moves entries already handled in this sample.
    for (std::size_t index = live.size(); index-- > 0;) {
        Bubble& bubble = live[index];
        bubble.phase += bubble.step;
        sum += std::sin(bubble.phase) * bubble.amp;
        bubble.step *= bubble.rise;
        bubble.amp *= bubble.fade;
        if (--bubble.left <= 0) live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return sum;
}

std::vector<double> stream(double seconds) {
    const std::size_t n = sampleCount(seconds);
    // The tap closes at 5 seconds at the latest and at least 1.5 before the end, which leaves room
    // for the three gurgles: for 7.5 seconds they come at 5.35, 5.7 and 6.0.
    const double end = std::min(seconds - 1.5, 5.0);
    const double gurgles[3] = {end + 0.35, end + 0.7, end + 1.0};
    std::size_t gurgle = 0;
    Source source{waterSeed};
    Bubbles bubbles;
    LowPass a(6000), b(500), a2(1800), b2(150);
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / R;
        double level = 0;
        if (t < end) {
            level = std::min(4 * t, 1.0) * (1 + 0.25 * std::exp(-t / 0.8)) *
                    (1 + 0.07 * std::sin(2 * pi * 0.19 * t) + 0.05 * std::sin(2 * pi * 0.47 * t + 1.3));
            // Closes the tap over the last 1.6 seconds; halfway through, the level is still about
            // 0.62 of what it was.
            if (t > end - 1.6) level *= std::pow((end - t) / 1.6, 0.7);
            // A chance per sample that amounts to about 300 new bubbles a second at level 1. At
            // level 0 no draw is made.
            if (level > 0 && source.next() < 300 * level / R) {
                // Named one after another because function arguments have no fixed order of
                // evaluation, and the order of the draws decides the sound.
                const double u2 = source.next(), u3 = source.next(), u4 = source.next(), u5 = source.next();
                const double frequency = 900 * std::pow(3.2, u2);
                const std::int64_t life = bubbleLife(0.01 + 0.02 * u4);
                const double target = 1.3 + 0.5 * u5;
                // The step grows by `target` over the bubble's life while the loudness falls to
                // 0.002 of its start. Below level 1 a bubble starts up to 40 percent higher.
                bubbles.add({0, 2 * pi * frequency * (1 + 0.4 * std::max(1 - level, 0.0)) / R,
                             std::pow(target, 1.0 / static_cast<double>(life)), 0.35 + 0.65 * u3,
                             std::pow(0.002, 1.0 / static_cast<double>(life)), life});
            }
        }
        if (gurgle < 3 && t >= gurgles[gurgle]) {
            ++gurgle;
            for (int k = 0; k < 3; ++k) {
                const double u = source.next(), v = source.next();
                bubbles.add({0, 2 * pi * (700 + 900 * u) / R, std::pow(1.5, 1.0 / 882), 0.5 + 0.3 * v,
                             std::pow(0.002, 1.0 / 882), 882});
            }
        }
        const double noise = source.noise();
        const double hiA = a(noise), loB = b(noise);
        // Two bands of noise, roughly 1800 to 6000 Hz and 150 to 500 Hz, each a low-pass minus a
        // lower one.
        const double hiss = 0.9 * (hiA - a2(hiA)) + 0.6 * (loB - b2(loB));
        out[i] = bubbles.next() + level * hiss;
    }
    // Bounded by n so that n - 1 - k never drops below 0; in a very short sound both ramps fall on
    // the same samples.
    const std::size_t ramp = std::min<std::size_t>(n, 441);
    for (std::size_t k = 0; k < ramp; ++k) {
        const double gain = static_cast<double>(k) / 441;
        out[k] *= gain;
        out[n - 1 - k] *= gain;
    }
    return out;
}

std::vector<double> flush(double seconds) {
    const std::size_t n = sampleCount(seconds);
    const double gurgles[3] = {seconds - 0.65, seconds - 0.45, seconds - 0.25};
    std::size_t gurgle = 0;
    Source source{flushSeed};
    Bubbles bubbles;
    LowPass c(4000), d(6000), c2(250), d2(2000);
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A rise over 0.08 seconds, then a long decay. The max keeps the power from getting a
        // negative base, which would give NaN.
        const double t = static_cast<double>(i) / R;
        const double envelope =
            t < 0.08 ? t / 0.08 : std::pow(std::max(0.0, 1 - (t - 0.08) / (seconds + 0.2)), 1.3);
        // Half a sine arch: bubbles are most frequent at 42.5 percent of the length and
        // practically stop at 85 percent.
        const double swirl = std::sin(pi * std::min(1.0, t / (0.85 * seconds)));
        const double tail = std::min(1.0, (seconds - t) / 0.3);
        if (source.next() < 220 * swirl / R) {
            const double u2 = source.next(), u3 = source.next(), u4 = source.next(), u5 = source.next();
            const std::int64_t life = bubbleLife(0.03 + 0.04 * u4);
            const double target = 1.4 + 0.8 * u5;
            bubbles.add({0, 2 * pi * 220 * std::pow(3.5, u2) / R,
                         std::pow(target, 1.0 / static_cast<double>(life)), 0.5 + 0.5 * u3,
                         std::pow(0.002, 1.0 / static_cast<double>(life)), life});
        }
        if (gurgle < 3 && t >= gurgles[gurgle]) {
            ++gurgle;
            const double u = source.next();
            bubbles.add({0, 2 * pi * (160 + 100 * u) / R, std::pow(1.6, 1.0 / 1984), 1.4,
                         std::pow(0.002, 1.0 / 1984), 1984});
        }
        const double noise = source.noise();
        const double cc = c(noise), dd = d(noise);
        const double rush = 0.5 * (dd - d2(dd)) + 1.6 * (cc - c2(cc));
        // The bubbles skip the envelope and have only a short fade of their own; otherwise the
        // late gurgles would be lost in the decay of the rush.
        out[i] = std::min(1.0, (seconds - t) / 0.1) * 0.5 * bubbles.next() + rush * tail * envelope;
    }
    const std::size_t ramp = std::min<std::size_t>(n, 220);
    for (std::size_t k = 0; k < ramp; ++k)
        out[n - 1 - k] *= static_cast<double>(k) / 220;
    return out;
}

namespace {

std::vector<double> bath(double seconds) {
    const std::size_t n = sampleCount(seconds);
    Source source{goldenSeed};
    double low = 0, wander = 0, slow = 0;
    bool splashing = false, dripping = false;
    double splashGain = 0, splashEnvelope = 0;
    double dripFrequency = 0, dripEnvelope = 0, dripPhase = 0;
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / R;
        const double a = source.noise();
        const double b = source.noise();
        low += 0.55 * (a - low);
        // A very slow drift that shifts the phase of the slosh, so its 0.8 Hz swing does not sound
        // mechanical.
        wander += 0.0006 * (b - wander);
        slow += 0.08 * (low - slow);
        const double slosh = 0.55 + 0.25 * std::sin(2 * pi * 0.8 * t + 3 * wander);
        double splash = 0;
        // A splash starts with a chance of 0.00009 per sample. While one sounds, the short circuit
        // skips this draw, so splashes never overlap.
        if (!splashing && source.noise() > 0.99982) {
            splashing = true;
            splashGain = 0.6 + 0.4 * std::fabs(source.noise());
            splashEnvelope = 1;
        }
        if (splashing) {
            // The envelope falls in a straight line over about 4410 samples; squaring it makes the
            // splash drop faster at first.
            splash = a * splashGain * splashEnvelope * splashEnvelope;
            splashEnvelope -= 1.0 / 4410;
            if (splashEnvelope <= 0) splashing = false;
        }
        double drip = 0;
        if (!dripping && source.noise() > 0.99972) {
            dripping = true;
            dripFrequency = 380 + 300 * std::fabs(source.noise());
            dripEnvelope = 1;
        }
        if (dripping) {
            // The factor climbs from 1 to 1.6 as the envelope falls, so a drip of 380 Hz ends near
            // 608.
            dripPhase += (1.6 - 0.6 * dripEnvelope) * 2 * pi * dripFrequency / R;
            drip = 0.35 * dripEnvelope * std::sin(dripPhase);
            dripEnvelope -= 1.0 / 1575;
            if (dripEnvelope <= 0) dripping = false;
        }
        out[i] = (drip + splash + (low - slow) * slosh) * std::min(1.0, t / 0.4) *
                 std::min(1.0, (seconds - t) / 0.9);
    }
    return toPeak(std::move(out));
}

std::vector<double> door(double seconds) {
    const std::size_t n = sampleCount(seconds);
    Source source{goldenSeed};
    // At least 1, so p is defined for a sound of one sample.
    const double last = static_cast<double>(std::max<std::size_t>(n, 2) - 1);
    double phase = 0;
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / R;
        source.next(); // the creak's first draw is not used
        const double u = source.next();
        const double p = static_cast<double>(i) / last;
        const double frequency = 240 - 110 * p + 25 * (2 * u - 1);
        phase += 2 * pi * frequency / R;
        // For the first 70 percent a sawtooth made from the remainder of the phase creaks, sinking
        // from 240 to about 163 Hz with a wobble of up to 25. Then a 90 Hz thud dies away.
        out[i] = p < 0.7 ? (std::fmod(phase, 2 * pi) / pi - 1) * 0.5 * std::min(1.0, 20 * p) *
                               std::min(1.0, 10 * (0.7 - p))
                         : std::sin(2 * pi * 90 * t) * std::exp(-30 * (p - 0.7));
    }
    return toPeak(std::move(out));
}

} // namespace

std::vector<double> noise(std::string_view name, double seconds) {
    if (name == "water") {
        // Scaled before the tanh because its bend depends on the level: it presses the loud
        // bubbles down against the hiss. The second scaling restores the peak.
        auto out = toPeak(stream(seconds));
        for (double& s : out)
            s = std::tanh(1.5 * s);
        return toPeak(std::move(out));
    }
    if (name == "flush") return toPeak(flush(seconds));
    if (name == "bath") return bath(seconds);
    return door(seconds);
}

// The pitch reaches only the laugh. A name in none of the tables gives no sound at all.
std::optional<WavData> wav(std::string_view name, double pitch) {
    if (name == "laugh") return wav(laugh(pitch));
    if (const auto shape = shapes().find(name); shape != shapes().end()) return wav(samples(shape->second));
    if (const auto voice = voices().find(name); voice != voices().end()) return wav(strain());
    if (const auto sound = noises().find(name); sound != noises().end()) {
        auto out = noise(name, sound->second);
        const auto gain = level().find(name);
        if (gain != level().end())
            for (double& s : out)
                s *= gain->second;
        return wav(out);
    }
    return std::nullopt;
}

double laughPitch(std::string_view character, double petHeight) {
    const auto entry = laughPitches().find(character);
    double pitch = entry == laughPitches().end() ? 1.0 : entry->second;
    // 140 is the neutral height. Height 280 gives a factor of about 0.87, while 70 would give 1.15
    // and is held at 1.1.
    if (std::isfinite(petHeight) && petHeight > 0)
        pitch *= std::clamp(std::pow(140 / petHeight, 0.2), 0.85, 1.1);
    return pitch;
}

float playVolume(double setting) {
    if (!std::isfinite(setting)) return 0.5f;
    return static_cast<float>(std::clamp(setting, 0.0, 1.0));
}

float voiceVolume(double setting) {
    if (!std::isfinite(setting)) return 0.6f;
    // The setting is limited before the boost and the product again after it, so the result stays
    // at or below 1. The fallback of 0.6 is returned without the boost.
    return std::min(1.0f, voiceBoost * static_cast<float>(std::clamp(setting, 0.0, 1.0)));
}

} // namespace Chirp

namespace Applause {

std::vector<double> samples() {
    constexpr std::size_t n = 92610;
    std::vector<double> dry(n, 0.0);
    Source source{applauseSeed};
    for (int clapper = 0; clapper < 36; ++clapper) {
        const double rate = 3.2 + 1.6 * source.next();
        const double frequency = 900 + 1300 * source.next();
        const double bandwidth = 500 + 500 * source.next();
        const double loudness = 0.45 + 0.55 * source.next();
        const double cutoff = 2500 + 3500 * source.next();
        const double u = source.next();
        const double v = source.next();
        // The product of two draws leans towards 0, so most clappers join early within 0.05 to
        // 0.55 seconds; they stop between 2.2 and 3.8.
        const double start = 0.05 + 0.5 * u * v;
        const double end = 3.8 - 1.6 * source.next();
        Resonator body(frequency, bandwidth);
        LowPass soft(cutoff);
        for (double time = start; time < end;) {
            const double gain = 0.75 + 0.25 * source.next();
            const auto first = static_cast<std::size_t>(std::trunc(time * R));
            // A clap is 882 samples of decaying noise, cut at the end of the buffer. The filters
            // belong to the clapper and keep their state from clap to clap.
            for (std::size_t j = 0; j < 882 && first + j < n; ++j) {
                const double noise = source.noise();
                const double ring = body(std::exp(-static_cast<double>(j) / 176.4) * noise * gain * loudness);
                dry[first + j] += soft(ring);
            }
            // At a rate of 4 the next clap follows after 0.2125 to 0.2875 seconds.
            time += (0.85 + 0.3 * source.next()) / rate;
        }
    }

    // The room: four damped comb filters.
    constexpr std::size_t delays[4] = {654, 818, 906, 963};
    std::vector<double> combs[4];
    std::size_t positions[4] = {0, 0, 0, 0};
    double damping[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        combs[k].assign(delays[k], 0.0);
    LowPass smooth1(6000), smooth2(6000);
    double held = 0, previousX = 0;
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / R;
        double wet = 0;
        for (int k = 0; k < 4; ++k) {
            // The slot holds what was written one full delay ago, so it must be read before it is
            // overwritten. The feedback of 0.72 is below 1 and lets the echo die out; the damping
            // takes more of the highs on each round.
            double& slot = combs[k][positions[k]];
            const double delayed = slot;
            damping[k] += 0.5746551995630436 * (delayed - damping[k]);
            slot = dry[i] + 0.72 * damping[k];
            positions[k] = (positions[k] + 1) % delays[k];
            wet += delayed;
        }
        wet *= 0.6;
        const double x = wet / 4 + dry[i];
        // A high-pass: while x stays constant the difference is 0 and `held` decays, which removes
        // any offset and low rumble.
        held = (held + x - previousX) * 0.9581578375801822;
        previousX = x;
        const double smoothed = smooth2(smooth1(held));
        out[i] = smoothed * std::min(1.0, t / 0.35) * std::min(1.0, (seconds - t) / 0.3);
    }
    double peak = 0;
    for (const double s : out)
        peak = std::max(peak, std::fabs(s));
    // Soft limiting relative to the peak: the loudest sample comes out at 0.3, and one at a fifth
    // of the peak at about 0.14, so quiet claps gain against loud ones.
    if (peak > 0)
        for (double& s : out)
            s = std::tanh(2.5 * s / peak) / std::tanh(2.5) * 0.3;
    return out;
}

WavData wav() {
    return Chirp::wav(samples());
}

} // namespace Applause

} // namespace pelorix
