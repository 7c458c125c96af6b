/*
 * Finds recorded clips in a voice table: a line by exact text in the speaker's language, a pet
 * sound by a random pick that avoids the previous one. Both lookups come back empty when the pet's
 * family is not the table's.
 */
#include "life/VoiceSpeaker.h"

#include <cmath>
#include <vector>

namespace pelorix::Brain::Voice {

// The comparison reads the member table, which is declared before own and so is already filled.
Speaker::Speaker(Table table_, std::string lang_, std::string_view family, Random random_)
    : table(std::move(table_)), lang(std::move(lang_)), own(family == table.family), random(std::move(random_)) {}

// The result points into this speaker's own table.
const Clip* Speaker::line(std::string_view text) const {
    if (!own) return nullptr;
    auto found = table.lines.find(LineKey{lang, std::string(text)});
    return found == table.lines.end() ? nullptr : &found->second;
}

std::optional<Clip> Speaker::sound(std::string_view name) {
    if (!own) return std::nullopt;
    auto clips = table.sounds.find(name);
    if (clips == table.sounds.end() || clips->second.empty()) return std::nullopt;
    const std::vector<Clip>& list = clips->second;
    auto said = last.find(name);
    // A sound with a single clip may repeat.
    std::vector<const Clip*> candidates;
    for (const Clip& clip : list)
        if (list.size() < 2 || said == last.end() || clip.id != said->second) candidates.push_back(&clip);
    if (candidates.empty()) return std::nullopt;
    // Without a random source the first candidate is taken.
    const double r = random ? random() : 0.0;
    const double count = static_cast<double>(candidates.size());
    double index = std::floor(r * count);
    if (!(index >= 0)) index = 0;
    // A draw of exactly 1 with 3 candidates gives 3, cut to 2.
    if (index > count - 1) index = count - 1;
    const Clip& picked = *candidates[static_cast<std::size_t>(index)];
    last.insert_or_assign(std::string(name), picked.id);
    return picked;
}

} // namespace pelorix::Brain::Voice
