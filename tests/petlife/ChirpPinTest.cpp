// The synthesised sounds are fixed sample for sample: the draw order of every generator fixes each
// value, so each sound is pinned by a digest of its bytes and a few exact samples. A change to a
// resonator gain, a harmonic weight, a feedback, a decay or a generator step shows up here.
#include "petlife/Chirp.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using namespace pelorix;

namespace {

std::uint64_t digest(const WavData& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a
    for (const std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

TEST(ChirpPin, EverySoundHasItsExactBytes) {
    const struct {
        const char* name;
        double pitch;
        std::uint64_t digest;
    } sounds[] = {
        {"bath", 1, 0xd35181b43bfccaf6ull},
        {"door", 1, 0x4e92a84eeb904a32ull},
        {"flush", 1, 0x178474c172746496ull},
        {"grumble", 1, 0xac3e0297cda69081ull},
        {"happy", 1, 0x974189ec89c5dd30ull},
        {"hum", 1, 0xb27b2fb775c298d4ull},
        {"hurt", 1, 0x89c4459d89850feaull},
        {"laugh", 1, 0xdf4329d3e09156e0ull},
        {"sleepy", 1, 0x161dcebf5ac1f729ull},
        {"sneeze", 1, 0x62f62e10358124deull},
        {"strain", 1, 0xe06bc9b75f6698b2ull},
        {"surprise", 1, 0x3eddb8d65ed193e3ull},
        {"treat", 1, 0x6a3dc6414910eb92ull},
        {"water", 1, 0x46a38bcb02d6c264ull},
        {"laugh", 1.5, 0x586456a299baf4bfull},
    };
    EXPECT_EQ(std::size(sounds), Chirp::names.size() + 1);
    for (const auto& sound : sounds) {
        const auto bytes = Chirp::wav(sound.name, sound.pitch);
        ASSERT_TRUE(bytes) << sound.name;
        EXPECT_EQ(digest(*bytes), sound.digest) << sound.name << " at pitch " << sound.pitch;
    }
    EXPECT_EQ(digest(Applause::wav()), 0x06cf3d77519dba11ull);
}

TEST(ChirpPin, ExactSamples) {
    const auto happy = Chirp::samples(Chirp::shapes().at("happy"));
    const auto bath = Chirp::noise("bath", 0.5);
    const auto laugh = Chirp::laugh(1);
    const auto applause = Applause::samples();
    ASSERT_EQ(happy.size(), 5290u);
    ASSERT_EQ(bath.size(), 11025u);
    ASSERT_EQ(laugh.size(), 13230u);
    ASSERT_EQ(applause.size(), 92610u);
    EXPECT_DOUBLE_EQ(happy[100], 0.47402910712008839);
    EXPECT_DOUBLE_EQ(happy[1000], -0.83189865883118064);
    EXPECT_DOUBLE_EQ(happy[3000], 0.43726928001594456);
    EXPECT_DOUBLE_EQ(bath[10], 0.00062521214606272939);
    EXPECT_DOUBLE_EQ(bath[5000], -0.25070470842993886);
    EXPECT_DOUBLE_EQ(laugh[500], 0.0035243620174856775);
    EXPECT_DOUBLE_EQ(laugh[4000], 2.2495406770424386e-07);
    EXPECT_DOUBLE_EQ(applause[2000], -0.02666844520301349);
    EXPECT_DOUBLE_EQ(applause[40000], 0.12147428933891539);
}
