#pragma once
// The pet's short sounds are synthesised, not recorded: 16-bit mono WAV data at 22050 samples a
// second. Every generator that uses randomness draws from its own fixed-seed source, so a name
// always gives the same bytes. Callers cache what they play.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

using WavData = std::vector<std::uint8_t>;

namespace Chirp {

inline constexpr int rate = 22050;

struct Shape {
    double from = 0;    // Hz at the start of a beat
    double to = 0;      // Hz at its end
    double seconds = 0; // all beats together
    int beats = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
};

const std::map<std::string, Shape, std::less<>>& shapes();
const std::map<std::string, double, std::less<>>& noises();       // name to seconds
const std::map<std::string, double, std::less<>>& level();        // gain after synthesis (1 when missing)
const std::map<std::string, double, std::less<>>& voices();       // name to seconds
const std::map<std::string, double, std::less<>>& laughPitches(); // character to laugh pitch (1 when missing)

// Every name wav() knows, ascending.
inline constexpr std::array<std::string_view, 14> names{"bath",   "door",     "flush", "grumble", "happy",
                                                        "hum",    "hurt",     "laugh", "sleepy",  "sneeze",
                                                        "strain", "surprise", "treat", "water"};

inline constexpr float volume = 1.0f;
inline constexpr float voiceBoost = 1.2f;

// The sound of a name; the pitch serves the laugh only. Absent for a name no table knows.
std::optional<WavData> wav(std::string_view name, double pitch = 1);
// 16-bit mono PCM WAV of samples (doubles are clamped to -1..1 and scaled by 32767, cut toward 0).
WavData wav(const std::vector<double>& samples);
WavData wav(const std::vector<std::int16_t>& samples);

double laughPitch(std::string_view character, double petHeight);
float playVolume(double setting);
float voiceVolume(double setting);

// The generators.
std::vector<double> samples(const Shape& shape);
std::vector<double> laugh(double pitch);
std::vector<double> strain();
std::vector<double> stream(double seconds);
std::vector<double> flush(double seconds);
std::vector<double> noise(std::string_view name, double seconds);
// Scales the samples so that the largest magnitude is 0.95 (silence stays as it is).
std::vector<double> toPeak(std::vector<double> samples);

// Short rising sine bubbles of water, summed sample by sample.
struct Bubbles {
    struct Bubble {
        double phase = 0; // radians
        double step = 0;  // radians per sample
        double rise = 1;  // per-sample factor of the step
        double amp = 0;
        double fade = 1; // per-sample factor of the amplitude
        std::int64_t left = 0;
    };
    static constexpr std::size_t most = 64;
    std::vector<Bubble> live;

    void add(const Bubble& bubble); // dropped when `most` already live
    double next();
};

} // namespace Chirp

namespace Applause {
inline constexpr double seconds = 4.2;
std::vector<double> samples();
WavData wav();
} // namespace Applause

} // namespace pelorix
