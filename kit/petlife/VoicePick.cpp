/*
 * Tries the recorded clip first, then the chirp, and answers with nothing when neither is
 * available.
 */
#include "petlife/VoicePick.h"

#include "protocol/VoiceClipId.h"

namespace pelorix {

bool VoicePick::isClipId(std::string_view id) {
    return Brain::Voice::isClipId(id);
}

bool VoicePick::isLine(std::string_view id) {
    // substr() stops at the end of a shorter id.
    return isClipId(id) && id.substr(0, 8) != "voice.x.";
}

VoicePick VoicePick::decide(std::string_view id, std::string_view sound,
                            const std::function<bool(std::string_view)>& has, bool soundIsChirp,
                            bool linePlaying) {
    const bool clipId = isClipId(id);
    if (linePlaying && (!clipId || id.substr(0, 8) == "voice.x.")) return nothing();
    // An empty `has` counts as no clip at hand; calling it would throw.
    if (clipId && has && has(id)) return clip(std::string(id));
    if (sound == "none") return nothing();
    if (soundIsChirp) return chirp(std::string(sound));
    return nothing();
}

} // namespace pelorix
