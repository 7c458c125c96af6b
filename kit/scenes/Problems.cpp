/*
 * Splits a joined refusal message back into its sentences, so "scenes: a; b" gives "a" and "b".
 */
#include "scenes/Problems.h"

#include <string_view>

namespace pelorix::Brain::Scenes {

std::vector<std::string> Problems::problems() const {
    constexpr std::string_view prefix = "scenes: ";
    constexpr std::string_view separator = "; ";
    std::string_view rest = message;
    if (!rest.starts_with(prefix)) return {message};
    rest.remove_prefix(prefix.size());
    std::vector<std::string> out;
    for (;;) {
        // Without a further separator substr() takes the whole rest, so a bare prefix gives one
        // empty sentence.
        const std::size_t cut = rest.find(separator);
        out.emplace_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) return out;
        rest.remove_prefix(cut + separator.size());
    }
}

} // namespace pelorix::Brain::Scenes
