#include "storage/OutsideText.h"

#include "platform/Utf.h"

namespace pelorix::storage {

namespace {

constexpr std::string_view codeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Upper case of one scalar, for the scalars whose upper case can end in the code alphabet at all:
// ASCII letters and the few letters outside ASCII whose capitals are ASCII.
std::u32string upper(char32_t scalar) {
    if (scalar >= U'a' && scalar <= U'z') return std::u32string(1, scalar - 32);
    switch (scalar) {
    case 0x0131:
        return U"I"; // dotless i
    case 0x017F:
        return U"S"; // long s
    case 0xFB00:
        return U"FF"; // ligatures
    case 0xFB01:
        return U"FI";
    case 0xFB02:
        return U"FL";
    case 0xFB03:
        return U"FFI";
    case 0xFB04:
        return U"FFL";
    case 0xFB05:
        return U"ST";
    case 0xFB06:
        return U"ST";
    default:
        return std::u32string(1, scalar);
    }
}

} // namespace

std::optional<std::string> normalizedPairingCode(std::string_view text) {
    std::string code;
    bool refused = false;
    utf::forEachScalar(text, [&](char32_t scalar, std::size_t, std::size_t) {
        if (refused) return;
        for (char32_t c : upper(scalar)) {
            if (c == U' ' || c == U'-') continue;
            if (c == U'I' || c == U'L') c = U'1';
            if (c == U'O') c = U'0';
            if (c > 0x7F || codeAlphabet.find(static_cast<char>(c)) == std::string_view::npos ||
                code.size() == 8) {
                refused = true;
                return;
            }
            code.push_back(static_cast<char>(c));
        }
    });
    if (refused || code.size() != 8) return std::nullopt;
    return code;
}

} // namespace pelorix::storage
