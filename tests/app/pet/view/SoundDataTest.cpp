// The WAV data the audio sink is fed: the synthesised chirps read back as 16-bit PCM, and data that
// is not such a WAV is refused rather than played as noise or read past its end.
#include "pet/qt/QtPetSound.h"
#include "petlife/Chirp.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(SoundData, AChirpIsReadBackAsItsSamples) {
    const auto wav = *Chirp::wav("happy");
    const auto pcm = QtPetSounds::pcm(wav);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 22050);
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->samples.size(), wav.size() - 44);
    EXPECT_TRUE(std::equal(pcm->samples.begin(), pcm->samples.end(), wav.begin() + 44));
}

TEST(SoundData, DataThatIsNotSixteenBitPcmIsRefused) {
    const auto good = *Chirp::wav("happy");
    auto truncatedChunk = good;
    truncatedChunk.resize(60); // the data chunk claims more than there is
    auto eightBit = good;
    eightBit[34] = 8;
    auto notRiff = good;
    notRiff[0] = 'X';
    auto huge = good;
    huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF, huge[19] = 0xFF; // the format chunk's size
    for (const auto& bad : {truncatedChunk, eightBit, notRiff, huge, std::vector<std::uint8_t>{},
                            std::vector<std::uint8_t>(good.begin(), good.begin() + 12)})
        EXPECT_FALSE(QtPetSounds::pcm(bad));
}

} // namespace
} // namespace pelorix
