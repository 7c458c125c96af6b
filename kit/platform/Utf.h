#pragma once
// UTF-8 and UTF-16 arithmetic. Texts inside the framework are UTF-8 std::string; the protocol
// measures some of them in UTF-16 code units, as the scripts do.
#include <cstddef>
#include <string>
#include <string_view>

namespace pelorix::Utf {

bool isValidUtf8(std::string_view text);

// Scalars of a UTF-8 text; every ill-formed byte reads as U+FFFD.
std::u32string toScalars(std::string_view text);
void appendUtf8(std::string& out, char32_t scalar);
std::string fromScalars(std::u32string_view scalars);

// Length in UTF-16 code units (a scalar above U+FFFF counts two).
std::size_t utf16Length(std::string_view text);

// Calls fn(scalar, byteOffset, byteLength) for each scalar; ill-formed bytes read as U+FFFD, one byte each.
template <class Fn> void forEachScalar(std::string_view text, Fn&& fn);

// Decodes the scalar at text[at]; answers U+FFFD with length 1 for an ill-formed sequence.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length);

template <class Fn> void forEachScalar(std::string_view text, Fn&& fn) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 1;
        const char32_t scalar = decodeAt(text, at, length);
        fn(scalar, at, length);
        at += length;
    }
}

} // namespace pelorix::Utf
