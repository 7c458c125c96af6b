/*
 * Stores the pet's choices and turns walking, pace and outfit into stage texts, comparing each new
 * value with the stored one so that repeats stay silent.
 */
#include "pet/PetChoices.h"

#include "protocol/ShellText.h"

namespace pelorix {

std::optional<std::string> PetChoices::setWanders(bool on) {
    const bool changed = on != wanders;
    wanders = on;
    if (!changed) return std::nullopt;
    return ShellText::wander(on);
}

std::optional<std::string> PetChoices::setFastWalk(bool fast) {
    const bool changed = fast != fastWalk;
    fastWalk = fast;
    if (!changed) return std::nullopt;
    return ShellText::pace(fast);
}

std::optional<std::string> PetChoices::setOutfit(const std::vector<std::string>& items) {
    if (items == outfit) return std::nullopt;
    outfit = items;
    return ShellText::outfit(outfit);
}

// An empty outfit adds no text here, whereas setOutfit does return one when the outfit becomes
// empty.
std::vector<std::string> PetChoices::greeting() const {
    std::vector<std::string> texts{ShellText::wander(wanders), ShellText::pace(fastWalk)};
    if (!outfit.empty()) texts.push_back(ShellText::outfit(outfit));
    return texts;
}

} // namespace pelorix
