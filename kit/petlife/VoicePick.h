#pragma once
// What is heard when the stage wants the pet to say something aloud: the recorded clip it names, the
// synthesised chirp it gives as a fallback, or nothing.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace pelorix {

struct VoicePick {
    enum class Kind { clip, chirp, nothing };
    Kind kind = Kind::nothing;
    std::string name; // the clip id or the chirp name

    static VoicePick clip(std::string id) { return {Kind::clip, std::move(id)}; }
    static VoicePick chirp(std::string name) { return {Kind::chirp, std::move(name)}; }
    static VoicePick nothing() { return {}; }

    // The stage's own clip id rule (Brain::Voice::isClipId), so both ends of the "voice" message agree.
    static bool isClipId(std::string_view id);
    // A clip id of a spoken line (not "voice.x.").
    static bool isLine(std::string_view id);
    // A line still playing is interrupted only by another line whose clip is at hand.
    template <class Chirps>
    static VoicePick choose(std::string_view id, std::string_view sound,
                            const std::function<bool(std::string_view)>& has, const Chirps& chirps,
                            bool linePlaying) {
        bool known = false;
        for (const auto& chirpName : chirps)
            if (std::string_view(chirpName) == sound) known = true;
        return decide(id, sound, has, known, linePlaying);
    }
    // The same choice, told whether the fallback sound is a known chirp.
    static VoicePick decide(std::string_view id, std::string_view sound,
                            const std::function<bool(std::string_view)>& has, bool soundIsChirp,
                            bool linePlaying);

    friend bool operator==(const VoicePick&, const VoicePick&) = default;
};

} // namespace pelorix
