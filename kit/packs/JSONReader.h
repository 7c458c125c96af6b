#pragma once
// How everything a signed pack brings is read: the wire's strict reader with the settings of pack
// files (nesting of at most 64 containers, keys of ASCII only, every number a double).
#include "platform/JSONText.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>

namespace pelorix::JSONReader {

inline constexpr JSONText::Limits limits{64, true, true};

bool isUTF8(std::string_view bytes);
// The top-level object, or absent on any refusal (ill-formed UTF-8, grammar, a duplicate or
// non-ASCII key, deeper nesting, trailing bytes, a top value that is no object).
std::optional<nlohmann::json> object(std::string_view bytes);
std::optional<nlohmann::json> object(std::span<const std::uint8_t> bytes);

} // namespace pelorix::JSONReader
