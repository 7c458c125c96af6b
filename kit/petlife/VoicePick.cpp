#include "petlife/VoicePick.h"

#include <vector>

namespace pelorix {

namespace {

bool digitsOnly(std::string_view part) {
    if (part.empty()) return false;
    for (const char c : part)
        if (c < '0' || c > '9') return false;
    return true;
}

bool lowerOrDigits(std::string_view part) {
    if (part.empty()) return false;
    for (const char c : part)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

} // namespace

bool VoicePick::isClipId(std::string_view id) {
    if (id.size() > 40) return false;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= id.size(); ++at) {
        if (at == id.size() || id[at] == '.') {
            parts.push_back(id.substr(start, at - start));
            start = at + 1;
        }
    }
    if (parts.size() < 4 || parts[0] != "voice") return false;
    const std::string_view language = parts[1];
    if (language != "en" && language != "tr" && language != "ja" && language != "de" && language != "es" &&
        language != "x")
        return false;
    if (!digitsOnly(parts.back())) return false;
    if (parts[2].empty() || parts[2][0] < 'a' || parts[2][0] > 'z') return false;
    for (std::size_t i = 2; i + 1 < parts.size(); ++i)
        if (!lowerOrDigits(parts[i])) return false;
    return true;
}

bool VoicePick::isLine(std::string_view id) {
    return isClipId(id) && id.substr(0, 8) != "voice.x.";
}

VoicePick VoicePick::decide(std::string_view id, std::string_view sound,
                            const std::function<bool(std::string_view)>& has, bool soundIsChirp,
                            bool linePlaying) {
    const bool clipId = isClipId(id);
    if (linePlaying && (!clipId || id.substr(0, 8) == "voice.x.")) return nothing();
    if (clipId && has && has(id)) return clip(std::string(id));
    if (sound == "none") return nothing();
    if (soundIsChirp) return chirp(std::string(sound));
    return nothing();
}

} // namespace pelorix
