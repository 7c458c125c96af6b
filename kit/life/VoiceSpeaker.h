#pragma once
// The pet's recorded voice: the clip of a line in the speech language, or a clip for a pet sound
// that is not the one picked last time. A voice of another family than the pet's is never used.
#include "life/VoiceTable.h"
#include "protocol/Brain.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::Brain::Voice {

struct Speaker {
    Table table;
    std::string lang;
    bool own = false; // the given family is the table's
    Random random;
    std::map<std::string, std::string, std::less<>> last; // sound name to the clip id picked last

    Speaker(Table table, std::string lang, std::string_view family, Random random);

    // The clip that speaks a line in `lang`, when the voice is the pet's own.
    const Clip* line(std::string_view text) const;
    bool voiced(std::string_view text) const { return line(text) != nullptr; }
    // A clip for a pet sound, remembered so that the next pick differs when it can.
    std::optional<Clip> sound(std::string_view name);
};

} // namespace pelorix::Brain::Voice
