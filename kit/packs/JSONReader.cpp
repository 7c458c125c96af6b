/*
 * Reads the JSON objects of packs by handing their bytes to the shared strict reader under one
 * fixed set of limits, whichever overload is called.
 */
#include "packs/JSONReader.h"

#include "platform/Utf.h"

namespace pelorix::JSONReader {

bool isUTF8(std::string_view bytes) {
    return Utf::isValidUtf8(bytes);
}

std::optional<nlohmann::json> object(std::string_view bytes) {
    auto read = JSONText::document(bytes, limits);
    if (!read) return std::nullopt;
    return std::move(*read);
}

std::optional<nlohmann::json> object(std::span<const std::uint8_t> bytes) {
    return object(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace pelorix::JSONReader
