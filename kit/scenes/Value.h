#pragma once
// The scenes file is kept as script values, the same values everyday life reads its actions and
// reactions into, so that both stages compare, convert and quote its contents alike.
#include "life/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace pelorix::Brain::Scenes {

using Value = Reactions::Value;

// What a loop over the value's keys meets: a list's elements under their decimal indices, an
// object's members in ascending key order; nothing for any other case.
std::vector<std::pair<std::string, const Value*>> entries(const Value& value);

// The value's keys as the script lists them: a text's UTF-16 positions, a list's indices, an object's
// keys ascending; none for the other cases.
std::vector<std::string> keys(const Value& value);

// The script's Number(value): texts are trimmed and read whole, lists and objects are NaN.
inline double jsNumber(const Value& value) { return value.coerced(); }

} // namespace pelorix::Brain::Scenes
