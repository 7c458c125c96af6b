/*
 * Checks the sound synthesis through its results: encoded WAV bytes, sample counts, peaks, and the
 * limits on pitch and volume. Small readers pick little-endian numbers and four-letter tags back
 * out of the bytes, so the header is compared with plain numbers. Other tests look at the raw
 * samples before encoding, where a peak can be checked to 1e-12 without the rounding of 16-bit
 * storage. Sounds asked for by name come back as an optional, and an unknown name gives none.
 */
#include "petlife/Chirp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace pelorix;

namespace {

// Lowest byte first: 0x22, 0x56, 0, 0 reads as 0x5622, which is 22050. The top byte is cast before
// its shift because a byte promotes to a signed int, and 0x80 or more shifted by 24 does not fit
// one. The caller must leave four bytes after the offset, since nothing checks the range.
std::uint32_t u32(const WavData& data, std::size_t at) {
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}
std::uint16_t u16(const WavData& data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}
std::string tag(const WavData& data, std::size_t at) {
    return std::string(data.begin() + at, data.begin() + at + 4);
}
double peak(const std::vector<double>& samples) {
    double p = 0;
    for (const double s : samples)
        p = std::max(p, std::fabs(s));
    return p;
}

} // namespace

TEST(Chirp, WavHeader) {
    const WavData empty = Chirp::wav(std::vector<double>{});
    ASSERT_EQ(empty.size(), 44u);
    EXPECT_EQ(tag(empty, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, so a file of 44 bytes says 36.
    EXPECT_EQ(u32(empty, 4), 36u);
    EXPECT_EQ(tag(empty, 8), "WAVE");
    EXPECT_EQ(tag(empty, 12), "fmt ");
    EXPECT_EQ(u32(empty, 16), 16u);
    EXPECT_EQ(u16(empty, 20), 1);
    EXPECT_EQ(u16(empty, 22), 1);
    EXPECT_EQ(u32(empty, 24), 22050u);
    // Bytes per second: 22050 samples of one channel at two bytes each.
    EXPECT_EQ(u32(empty, 28), 44100u);
    EXPECT_EQ(u16(empty, 32), 2);
    EXPECT_EQ(u16(empty, 34), 16);
    EXPECT_EQ(tag(empty, 36), "data");
    EXPECT_EQ(u32(empty, 40), 0u);
}

TEST(Chirp, WavSamplesAreClampedAndCutTowardZero) {
    // Scaling is by 32767 after a clamp to -1..1. 0.5 gives 16383.5 and is cut to 16383, -0.5 is
    // cut to -16383 and not floored to -16384, and 0.00002 gives 0.66 and ends as 0. NaN has to
    // become silence, because converting it to an integer is undefined.
    const WavData data = Chirp::wav(std::vector<double>{0.5, -0.5, 1.5, -2, 1, std::nan(""), 0.00002});
    ASSERT_EQ(data.size(), 44u + 14);
    EXPECT_EQ(u32(data, 4), 36u + 14);
    EXPECT_EQ(u32(data, 40), 14u);
    const std::int16_t expected[] = {16383, -16383, 32767, -32767, 32767, 0, 0};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<std::int16_t>(u16(data, 44 + 2 * i)), expected[i]) << i;
    // Samples that are already 16-bit are stored unscaled, so -32768 survives here as 0x00, 0x80
    // although the clamped doubles stop at -32767.
    EXPECT_EQ(Chirp::wav(std::vector<std::int16_t>{-32768, 1}),
              (WavData{'R', 'I', 'F', 'F', 40,  0,   0,   0,   'W',  'A',  'V', 'E', 'f',  'm',  't', ' ',
                       16,  0,   0,   0,   1,   0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC, 0,   0,
                       2,   0,   16,  0,   'd', 'a', 't', 'a', 4,    0,    0,   0,   0,    0x80, 1,   0}));
}

TEST(Chirp, HappyChirpLength) {
    const auto happy = Chirp::samples(Chirp::shapes().at("happy"));
    ASSERT_EQ(happy.size(), 5290u);
    // The gap after the first 1984 samples must be exact silence, hence the comparison without a
    // tolerance. Sound and gap make 2645 samples, and twice that is the full 5290.
    for (std::size_t i = 1984; i < 1984 + 661; ++i)
        EXPECT_EQ(happy[i], 0.0);
    EXPECT_NEAR(peak(happy), 0.95, 1e-12);
    const auto data = Chirp::wav("happy");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), 10624u);
}

TEST(Chirp, SampleCounts) {
    const struct {
        const char* name;
        std::size_t samples;
    } cases[] = {{"happy", 5290},   {"treat", 5511},  {"hurt", 5512},   {"surprise", 3307}, {"sleepy", 11686},
                 {"grumble", 9038}, {"sneeze", 3748}, {"hum", 8598},    {"laugh", 13230},   {"strain", 9702},
                 {"water", 165375}, {"flush", 48510}, {"bath", 317520}, {"door", 9922}};
    for (const auto& c : cases) {
        const auto data = Chirp::wav(c.name);
        ASSERT_TRUE(data) << c.name;
        EXPECT_EQ(data->size(), 44 + 2 * c.samples) << c.name;
    }
    // A sound added to the names without a row in the table fails here.
    EXPECT_EQ(std::size(cases), Chirp::names.size());
    EXPECT_TRUE(std::is_sorted(Chirp::names.begin(), Chirp::names.end()));
    EXPECT_EQ(Applause::samples().size(), 92610u);
    EXPECT_EQ(Applause::wav().size(), 44u + 2 * 92610);
}

TEST(Chirp, TheSameNameGivesTheSameBytes) {
    for (const auto name : Chirp::names) {
        const auto first = Chirp::wav(name);
        const auto second = Chirp::wav(name);
        ASSERT_TRUE(first) << name;
        EXPECT_EQ(first, second) << name;
    }
    EXPECT_EQ(Applause::wav(), Applause::wav());
    // Pitch changes the laugh but leaves this chirp alone.
    EXPECT_EQ(Chirp::wav("happy", 2), Chirp::wav("happy", 1));
    EXPECT_NE(Chirp::wav("laugh", 2), Chirp::wav("laugh", 1));
    EXPECT_EQ(Chirp::wav("purr"), std::nullopt);
    EXPECT_EQ(Chirp::wav(""), std::nullopt);
}

TEST(Chirp, Peaks) {
    EXPECT_NEAR(peak(Chirp::noise("water", 7.5)), 0.95, 1e-12);
    EXPECT_NEAR(peak(Chirp::noise("flush", 2.2)), 0.95, 1e-12);
    EXPECT_NEAR(peak(Chirp::noise("door", 0.45)), 0.95, 1e-12);
    EXPECT_NEAR(peak(Chirp::strain()), 0.95, 1e-12);
    EXPECT_NEAR(peak(Chirp::laugh(1)), 0.57, 1e-12);
    EXPECT_NEAR(peak(Applause::samples()), 0.3, 1e-12);
    // The stored noises carry their level: 0.95 x 0.7 at the loudest sample.
    const auto water = Chirp::wav("water");
    // Works out as 0.95 x 0.7 x 32767 = 21790.06, cut to 21790.
    std::int16_t loudest = 0;
    for (std::size_t at = 44; at < water->size(); at += 2)
        loudest = std::max<std::int16_t>(
            loudest, static_cast<std::int16_t>(std::abs(static_cast<std::int16_t>(u16(*water, at)))));
    EXPECT_EQ(loudest, static_cast<std::int16_t>(std::trunc(0.95 * 0.7 * 32767)));
}

TEST(Chirp, LaughPitch) {
    // Pitch is held between 0.5 and 2, and NaN counts as 1.
    EXPECT_EQ(Chirp::laugh(5), Chirp::laugh(2));
    EXPECT_EQ(Chirp::laugh(std::nan("")), Chirp::laugh(1));
    EXPECT_EQ(Chirp::laugh(0.1), Chirp::laugh(0.5));
    EXPECT_DOUBLE_EQ(Chirp::laughPitch("dragon_adult", 140), 0.82);
    // The factor (140 / 70)^0.2 would be 1.149, so this pins the upper cap of 1.1.
    EXPECT_DOUBLE_EQ(Chirp::laughPitch("dragon_adult", 70), 0.82 * 1.1);
    EXPECT_NEAR(Chirp::laughPitch("fox", 224), std::pow(140.0 / 224, 0.2), 1e-12);
    EXPECT_NEAR(Chirp::laughPitch("fox", 224), 0.910, 0.001);
    EXPECT_DOUBLE_EQ(Chirp::laughPitch("dragon_hatchling", 0), 1.2);
    EXPECT_DOUBLE_EQ(Chirp::laughPitch("dragon_elder", std::nan("")), 0.72);
}

TEST(Chirp, Volumes) {
    EXPECT_FLOAT_EQ(Chirp::voiceVolume(0.5), 0.6f);
    EXPECT_FLOAT_EQ(Chirp::voiceVolume(0.9), 1.0f);
    EXPECT_FLOAT_EQ(Chirp::voiceVolume(std::nan("")), 0.6f);
    EXPECT_FLOAT_EQ(Chirp::playVolume(1.4), 1.0f);
    EXPECT_FLOAT_EQ(Chirp::playVolume(-1), 0.0f);
    // Infinity falls back to 0.5 like a missing setting; it is not clamped to 1 as 1.4 is.
    EXPECT_FLOAT_EQ(Chirp::playVolume(INFINITY), 0.5f);
}

TEST(Chirp, ShapesWithoutBeatsAreSilent) {
    EXPECT_TRUE(Chirp::samples(Chirp::Shape{440, 880, 0.2, 0}).empty());
    EXPECT_EQ(Chirp::wav(Chirp::samples(Chirp::Shape{440, 880, 0.2, 0})).size(), 44u);
    // All-zero input has no peak to scale by, and dividing by it would turn the samples into NaN.
    EXPECT_EQ(Chirp::toPeak({0, 0}), (std::vector<double>{0, 0}));
    EXPECT_EQ(Chirp::toPeak({0.5, -1}), (std::vector<double>{0.475, -0.95}));
}

TEST(Chirp, BubblesRiseFadeAndEnd) {
    Chirp::Bubbles bubbles;
    for (int i = 0; i < 70; ++i)
        bubbles.add({0, 0.1, 1.01, 1, 0.5, 2});
    // Six of the 70 are turned away, so the sums below count 64 equal bubbles.
    EXPECT_EQ(bubbles.live.size(), 64u);
    const double first = bubbles.next();
    EXPECT_NEAR(first, 64 * std::sin(0.1), 1e-12);
    const double second = bubbles.next();
    // The step is added before the sine is taken, then grows by 1.01 while the level halves: the
    // angle goes from 0.1 to 0.1 + 0.101 = 0.201. Both bubbles' samples are then used up, so the
    // list empties and later calls give 0.
    EXPECT_NEAR(second, 64 * std::sin(0.1 + 0.1 * 1.01) * 0.5, 1e-12);
    EXPECT_TRUE(bubbles.live.empty());
    EXPECT_EQ(bubbles.next(), 0);
}
