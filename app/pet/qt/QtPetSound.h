#pragma once
// The pet's sounds on Linux through QtMultimedia: WAV data held in memory plays through an audio
// sink (the chirps start at once, with no decoder between), a clip file through a media player.
// Without an audio output every sound is absent: the pet stays silent and the log says so once.
#include "pet/PetDesktop.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace pelorix {

namespace QtPetSounds {

// The samples of 16-bit PCM WAV data with its rate and channel count; absent for anything else.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<std::uint8_t> samples;
};
std::optional<Pcm> pcm(const std::vector<std::uint8_t>& wav);

// Whether there is an audio output to play on (logged once when there is none).
bool audible();
std::shared_ptr<PetSound> fromWav(const std::vector<std::uint8_t>& wav);
std::shared_ptr<PetSound> fromFile(const std::filesystem::path& file);

} // namespace QtPetSounds

} // namespace pelorix
