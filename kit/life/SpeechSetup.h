#pragma once
// What speech needs of the stage: the lines, the recorded voice and the language they are in.
#include "life/SpeechTable.h"
#include "life/VoiceTable.h"

#include <optional>
#include <string>

namespace pelorix::Brain {

struct SpeechSetup {
    // Absent when the file is missing or refused: the pet then says no lines, or speaks unvoiced.
    std::optional<Speech::Table> speech;
    std::optional<Voice::Table> voice;
    std::string language = "en";
};

} // namespace pelorix::Brain
