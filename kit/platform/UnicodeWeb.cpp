/*
 * Answers the same Unicode questions as the desktop build by calling JavaScript built-ins from
 * C++. The C++ side hands over a NUL-terminated copy and its byte length. Cluster offsets come
 * back through an array that C++ provides, while changed texts come back in memory that JavaScript
 * allocates and C++ frees.
 */
#include "platform/Unicode.h"

#include <cstdlib>
#include <emscripten.h>

// The web stage's script engine carries the Unicode tables; asking it keeps the script small.
EM_JS(int, pelorix_general_category, (int scalar), {
    if (!Module.pelorixCategories) {
        // The position in this list is the value of the GeneralCategory case, so both must keep
        // the same order; 29 stands for Cn, which follows Co at 28. Character code 92 is the
        // backslash, so the first entry matches ^\p{Lu}$. The list is kept on Module, so the
        // expressions are built once.
        Module.pelorixCategories =
            [
                "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Pc", "Pd", "Ps", "Pe",
                "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co"
            ]
                .map(
                    function(c) { return new RegExp("^" + String.fromCharCode(92) + "p{" + c + "}$", "u"); });
    }
    var text = String.fromCodePoint(scalar);
    for (var i = 0; i < Module.pelorixCategories.length; i++)
        if (Module.pelorixCategories[i].test(text)) return i;
    return 29;
});

EM_JS(int, pelorix_grapheme_bounds, (const char* text, int length, int* out, int capacity), {
    var s = UTF8ToString(text, length);
    var segmenter = new Intl.Segmenter(undefined, {granularity : "grapheme"});
    var n = 0;
    var bytes = 0;
    for (var part of segmenter.segment(s)) {
        // HEAP32 counts in four-byte steps, hence the shift. Beyond the capacity nothing is
        // written, though n goes on counting.
        if (n < capacity) HEAP32[(out >> 2) + n] = bytes;
        n++;
        // Script strings are measured in UTF-16 units, so byte offsets are summed from each
        // cluster's UTF-8 length: "éa" gives 0 and 2.
        bytes += lengthBytesUTF8(part.segment);
    }
    return n;
});

// The size includes the closing NUL that stringToUTF8 writes. The caller owns the returned memory.
EM_JS(char*, pelorix_normalize, (const char* text, int length, int compatibility), {
    var s = UTF8ToString(text, length).normalize(compatibility ? "NFKD" : "NFD");
    var size = lengthBytesUTF8(s) + 1;
    var out = _malloc(size);
    stringToUTF8(s, out, size);
    return out;
});

EM_JS(char*, pelorix_recase, (const char* text, int length, int toUpper), {
    var s = UTF8ToString(text, length);
    s = toUpper ? s.toUpperCase() : s.toLowerCase();
    var size = lengthBytesUTF8(s) + 1;
    var out = _malloc(size);
    stringToUTF8(s, out, size);
    return out;
});

namespace pelorix::Unicode {

// The scalar must not exceed 0x10FFFF, because String.fromCodePoint throws beyond it.
GeneralCategory generalCategory(char32_t scalar) {
    return static_cast<GeneralCategory>(pelorix_general_category(static_cast<int>(scalar)));
}

void appendGraphemeBounds(std::string_view utf8, std::size_t base, std::vector<std::size_t>& bounds) {
    const std::string copy(utf8);
    // A cluster takes at least one byte, so one slot per byte is enough.
    std::vector<int> offsets(copy.size() + 1);
    const int n = pelorix_grapheme_bounds(copy.c_str(), static_cast<int>(copy.size()), offsets.data(),
                                          static_cast<int>(offsets.size()));
    for (int i = 0; i < n && i < static_cast<int>(offsets.size()); ++i)
        bounds.push_back(base + static_cast<std::size_t>(offsets[static_cast<std::size_t>(i)]));
}

namespace {
std::string normalized(std::string_view utf8, bool compatibility) {
    const std::string copy(utf8);
    char* result = pelorix_normalize(copy.c_str(), static_cast<int>(copy.size()), compatibility ? 1 : 0);
    // The text has to be copied out before its buffer is freed.
    std::string out(result);
    std::free(result);
    return out;
}
} // namespace

std::string nfkd(std::string_view utf8) {
    return normalized(utf8, true);
}
std::string nfd(std::string_view utf8) {
    return normalized(utf8, false);
}

namespace {
std::string recased(std::string_view utf8, bool toUpper) {
    const std::string copy(utf8);
    char* result = pelorix_recase(copy.c_str(), static_cast<int>(copy.size()), toUpper ? 1 : 0);
    std::string out(result);
    std::free(result);
    return out;
}
} // namespace

std::string upper(std::string_view utf8) { return recased(utf8, true); }
std::string lowercase(std::string_view utf8) { return recased(utf8, false); }

} // namespace pelorix::Unicode
