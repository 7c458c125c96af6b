#pragma once
// The stage's record of speech: the bubble, the line picker and the recorded voice (made once the
// shell's "init" names the character), the clip that drives the jaw, and when the bubble next needs a
// look. Everything starts empty; the stage's speech methods (kit/life/StageSpeech.cpp) change it.
#include "life/BubbleHolder.h"
#include "life/SpeechSpeaker.h"
#include "life/VoiceClip.h"
#include "life/VoiceSpeaker.h"

#include <optional>

namespace pelorix::Brain {

struct SpeechState {
    Bubble::Holder bubble;
    std::optional<Speech::Speaker> talk;
    std::optional<Voice::Speaker> voice;
    bool made = false;
    // The clip on the jaw and when it started.
    std::optional<Voice::Playing> voicing;
    // The shown text that was last voiced or mouthed: each shown text is voiced once.
    std::optional<Bubble::Shown> voicedShown;
    std::optional<Bubble::Shown> shown;
    std::optional<double> nextAt;
    // A shell "say" brought the bubble up; the next frame's bubble tells the renderer so.
    bool again = false;
};

} // namespace pelorix::Brain
