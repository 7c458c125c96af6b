/*
 * Cuts a language tag down to its lower-case first part before matching, and picks a family from
 * the first six characters of a name.
 */
#include "life/SpeechLines.h"

#include <algorithm>

namespace pelorix::Brain::Speech {

std::string speechLanguage(const std::vector<std::optional<std::string>>& preferred) {
    for (const auto& tag : preferred) {
        // An absent tag becomes an empty text, which matches no language.
        std::string text = tag.value_or("");
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        text = text.substr(0, text.find_first_of("-_"));
        if (std::find(languages.begin(), languages.end(), text) != languages.end()) return text;
    }
    return "en";
}

std::string speechFamily(std::string_view character) {
    return character.substr(0, 6) == "dragon" ? "dragon" : "fox";
}

} // namespace pelorix::Brain::Speech
