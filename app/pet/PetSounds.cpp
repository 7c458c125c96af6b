#include "pet/PetSounds.h"

#include "petlife/Chirp.h"
#include "petlife/VoicePick.h"

#include <cmath>
#include <system_error>

namespace pelorix {

PetSounds::PetSounds(PetDesktop& desktop, const StageLink& link, bool realRun)
    : desktop_(desktop), link_(link), realRun_(realRun) {}

float PetSounds::chirpLevel() const {
    return Chirp::playVolume(volume_) * (quiet_ ? 0.3f : 1.0f);
}

float PetSounds::voiceLevel() const {
    return Chirp::voiceVolume(volume_) * (quiet_ ? 0.3f : 1.0f);
}

bool PetSounds::mayPlay() const {
    return realRun_ && on_ && volume_ > 0;
}

std::shared_ptr<PetSound> PetSounds::chirp(const std::string& name) {
    double pitch = 1;
    std::string key = name;
    if (name == "laugh") {
        pitch = Chirp::laughPitch(link_.character, link_.petHeight());
        // Each character and height laughs in its own pitch, so each has its own entry.
        key += '|';
        key += link_.character;
        key += '|';
        key += std::to_string(static_cast<long long>(std::round(link_.petHeight())));
    }
    if (const auto found = chirps_.find(key); found != chirps_.end()) return found->second;
    std::optional<WavData> data;
    if (const auto ahead = prepared_.find(name); ahead != prepared_.end()) {
        // Waits only when asked for before the worker is done, which costs no more than making it here.
        data = ahead->second.get();
        prepared_.erase(ahead);
    } else {
        data = Chirp::wav(name, pitch);
    }
    if (!data) return nullptr;
    auto sound = desktop_.sound(*data);
    if (!sound) return nullptr;
    sound->setVolume(chirpLevel());
    chirps_.emplace(key, sound);
    return sound;
}

void PetSounds::prepare() {
    // A noise seconds long takes tens of milliseconds to make, more than a frame: made on demand,
    // its first play would start late. The short chirps take well under a millisecond.
    for (const auto& [name, seconds] : Chirp::noises())
        if (seconds > 1 && !chirps_.contains(name) && !prepared_.contains(name))
            prepared_.emplace(name, std::async(std::launch::async, [name = name] { return Chirp::wav(name); }));
}

bool PetSounds::play(const std::string& name) {
    if (!mayPlay()) return false;
    const auto sound = chirp(name);
    if (!sound) return false;
    sound->stop();
    sound->play();
    ++played_;
    return true;
}

std::optional<std::filesystem::path> PetSounds::voiceFile(const std::string& id) const {
    // The id comes from the stage: only a well-formed clip id becomes a file name, and only a file
    // that stays inside the voices folder is read.
    if (!VoicePick::isClipId(id) || id.find('/') != std::string::npos || id.find('\0') != std::string::npos)
        return std::nullopt;
    const auto root = stageFolder(desktop_);
    if (!root) return std::nullopt;
    std::error_code error;
    const auto folder = std::filesystem::canonical(*root / voiceFolder, error);
    if (error) return std::nullopt;
    const auto file = std::filesystem::weakly_canonical(folder / (id + voiceExtension), error);
    if (error || file.parent_path() != folder || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::shared_ptr<PetSound> PetSounds::voiceClip(const std::string& id) {
    if (const auto found = voices_.find(id); found != voices_.end()) return found->second;
    const auto file = voiceFile(id);
    if (!file) return nullptr;
    auto sound = desktop_.soundFile(*file);
    if (!sound) return nullptr;
    sound->setVolume(voiceLevel());
    voices_.emplace(id, sound);
    return sound;
}

bool PetSounds::speakAloud(const std::string& id, const std::string& sound) {
    if (!mayPlay()) return false;
    const auto playingNow = voicePlaying_.lock();
    const bool linePlaying = voicePlayingIsLine_ && playingNow && playingNow->playing();
    const VoicePick pick = VoicePick::choose(
        id, sound, [this](std::string_view clip) { return voiceFile(std::string(clip)).has_value(); }, Chirp::names,
        linePlaying);
    switch (pick.kind) {
    case VoicePick::Kind::nothing: return false;
    case VoicePick::Kind::chirp: return play(pick.name);
    case VoicePick::Kind::clip: break;
    }
    const auto clip = voiceClip(id);
    if (!clip) return false;
    if (playingNow) playingNow->stop();
    clip->stop();
    clip->play();
    voicePlaying_ = clip;
    voicePlayingIsLine_ = VoicePick::isLine(id);
    ++played_;
    return true;
}

void PetSounds::hush() {
    if (const auto voice = voicePlaying_.lock()) voice->stop();
    voicePlaying_.reset();
    voicePlayingIsLine_ = false;
}

void PetSounds::setLevels() {
    const float chirps = chirpLevel();
    const float voices = voiceLevel();
    for (auto& [key, sound] : chirps_)
        sound->setVolume(chirps);
    for (auto& [id, sound] : voices_)
        sound->setVolume(voices);
}

bool PetSounds::playApplause() {
    if (!mayPlay()) return false;
    auto sound = desktop_.sound(Applause::wav());
    if (!sound) return false;
    sound->setVolume(chirpLevel());
    sound->play();
    // Not kept with the chirps: it is heard once per show and held only while it plays.
    applause_ = std::move(sound);
    ++played_;
    return true;
}

} // namespace pelorix
