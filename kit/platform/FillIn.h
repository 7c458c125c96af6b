#pragma once
// Translated patterns with numbered places: every window, the pet's own words and the Together
// screens fill them the same way.
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

// Puts the arguments in place of "%1" to "%9" in a translated pattern; the arguments themselves
// are never read as patterns, and a place without its argument stays as written.
std::string fillIn(std::string_view pattern, const std::vector<std::string>& args);

} // namespace pelorix
