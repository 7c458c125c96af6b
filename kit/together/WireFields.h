#pragma once
// Small helpers the Together values share for the fields of partner messages they write and read.
#include "pairing/PartnerCatalog.h"
#include "platform/JSONText.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelorix::WireFields {

inline JSONText::Value text(std::string_view value) {
    return JSONText::Value{std::string(value)};
}

inline JSONText::Value integer(std::int64_t value) {
    return JSONText::Value{value};
}

// Whether the partner catalogue's named id list holds the id.
inline bool listed(std::string_view list, std::string_view id) {
    const auto& lists = PartnerCatalog::ids();
    const auto found = lists.find(list);
    return found != lists.end() && std::find(found->second.begin(), found->second.end(), id) != found->second.end();
}

} // namespace pelorix::WireFields
