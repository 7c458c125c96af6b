#pragma once
// The pet's sounds: synthesised chirps kept once made, recorded voice clips from the stage folder,
// and the applause of the stage-up show. Levels follow the user's volume, softer in quiet hours.
// It owns the sounds the desktop made for it; each play answers whether a sound was played.
#include "pet/PetDesktop.h"
#include "protocol/StageLink.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

class PetSounds final {
  public:
    // The voice clips' folder among the stage's resources, and the extension their files carry.
    static constexpr const char* voiceFolder = "voices";
    static constexpr const char* voiceExtension = ".ogg";

    // Sounds play only in the real run; the link gives the laugh its character and height.
    PetSounds(PetDesktop& desktop, const StageLink& link, bool realRun);
    PetSounds(const PetSounds&) = delete;
    PetSounds& operator=(const PetSounds&) = delete;

    void setOn(bool on) { on_ = on; }
    void setVolume(double volume) { volume_ = volume; }
    // Quiet hours soften every level; the owner sets the levels again when they begin or end.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    float chirpLevel() const;
    float voiceLevel() const;
    // Every sound made so far to the levels of now.
    void setLevels();

    // Makes the long noises ahead on a worker thread.
    void prepare();
    bool play(const std::string& name);
    bool speakAloud(const std::string& id, const std::string& sound);
    bool playApplause();
    // How many sounds were played.
    std::int64_t played() const { return played_; }
    // Stops and forgets the voice clip playing now.
    void hush();

    std::shared_ptr<PetSound> chirp(const std::string& name);
    std::shared_ptr<PetSound> voiceClip(const std::string& id);
    // The file of a clip id, when the id is one and its file lies inside the voices folder.
    std::optional<std::filesystem::path> voiceFile(const std::string& id) const;
    const std::map<std::string, std::shared_ptr<PetSound>>& chirps() const { return chirps_; }
    const std::map<std::string, std::shared_ptr<PetSound>>& voices() const { return voices_; }

  private:
    bool mayPlay() const;

    PetDesktop& desktop_;
    const StageLink& link_;
    bool realRun_;
    bool on_ = true;
    double volume_ = 0.5;
    bool quiet_ = false;
    std::map<std::string, std::shared_ptr<PetSound>> chirps_;
    // The long noises, made ahead on a worker thread at start (see prepare).
    std::map<std::string, std::future<std::optional<std::vector<std::uint8_t>>>, std::less<>> prepared_;
    std::map<std::string, std::shared_ptr<PetSound>> voices_;
    std::weak_ptr<PetSound> voicePlaying_;
    bool voicePlayingIsLine_ = false;
    std::shared_ptr<PetSound> applause_;
    std::int64_t played_ = 0;
};

} // namespace pelorix
