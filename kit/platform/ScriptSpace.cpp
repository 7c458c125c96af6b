/*
 * Tells which scalars are script white space and trims them from both ends of a UTF-8 text in one
 * forward pass.
 */
#include "platform/ScriptSpace.h"

#include "platform/Utf.h"

namespace pelorix::ScriptSpace {

bool isScriptSpace(char32_t scalar) {
    return (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x20 || scalar == 0xA0 || scalar == 0x1680 ||
           (scalar >= 0x2000 && scalar <= 0x200A) || scalar == 0x2028 || scalar == 0x2029 ||
           scalar == 0x202F || scalar == 0x205F || scalar == 0x3000 || scalar == 0xFEFF;
}

std::string_view scriptTrim(std::string_view utf8) {
    // These starting values mean nothing kept yet. A text of white space alone leaves begin past
    // end and gives an empty view.
    std::size_t begin = utf8.size();
    std::size_t end = 0;
    Utf::forEachScalar(utf8, [&](char32_t scalar, std::size_t at, std::size_t length) {
        if (isScriptSpace(scalar)) return;
        if (begin == utf8.size()) begin = at;
        // Moves on with each kept scalar, so inner spaces stay and trailing ones fall away.
        end = at + length;
    });
    if (begin >= end) return utf8.substr(0, 0);
    return utf8.substr(begin, end - begin);
}

} // namespace pelorix::ScriptSpace
