#pragma once
// Unicode properties the framework needs beyond UTF arithmetic: general categories, extended
// grapheme clusters and compatibility decomposition. ICU natively; the script engine's own
// built-ins in the web build.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Unicode {

enum class GeneralCategory {
    Lu,
    Ll,
    Lt,
    Lm,
    Lo,
    Mn,
    Mc,
    Me,
    Nd,
    Nl,
    No,
    Pc,
    Pd,
    Ps,
    Pe,
    Pi,
    Pf,
    Po,
    Sm,
    Sc,
    Sk,
    So,
    Zs,
    Zl,
    Zp,
    Cc,
    Cf,
    Cs,
    Co,
    Cn,
};

GeneralCategory generalCategory(char32_t scalar);

// Byte offsets where each extended grapheme cluster of a UTF-8 text begins, followed by the text's
// length; an empty text gives {0}. So the text has size() - 1 clusters.
std::vector<std::size_t> graphemeBounds(std::string_view utf8);
std::size_t graphemeCount(std::string_view utf8);
// The first `count` clusters of the text (all of it when it has fewer).
std::string firstGraphemes(std::string_view utf8, std::size_t count);

// Compatibility decomposition (NFKD) and canonical decomposition (NFD).
std::string nfkd(std::string_view utf8);
std::string nfd(std::string_view utf8);

// Full Unicode upper-casing, independent of any locale: "ß" becomes "SS", "ﬁ" becomes "FI".
std::string upper(std::string_view utf8);
// Full lower-case mapping without a language's special rules (the scripts' toLowerCase).
std::string lowercase(std::string_view utf8);

// Whether two texts are the same characters under canonical equivalence ("é" precomposed or as "e"
// and a combining accent).
bool canonicallyEqual(std::string_view a, std::string_view b);

// Segments a text without NUL bytes; each build gives it from its own library.
void appendGraphemeBounds(std::string_view utf8WithoutNul, std::size_t base,
                          std::vector<std::size_t>& bounds);

} // namespace pelorix::Unicode
