#pragma once
// Text rules that speech lines and bubbles share with the web stage's scripts: their trim, their
// white space, and counting in Unicode scalars.
#include <cstddef>
#include <string>
#include <string_view>

namespace pelorix::Brain::Speech {

// Without leading and trailing white space as the scripts' trim sees it: Zs, Zl, Zp, U+0009 to
// U+000D, U+0085 and U+FEFF.
std::string jsTrimmed(std::string_view text);
// A dash the lines must not hold: U+2012 to U+2015 anywhere, or a hyphen-minus at either end or with
// white space beside it. A hyphen inside a word is allowed.
bool hasDash(std::string_view text);
// Unicode scalars of a UTF-8 text.
std::size_t scalarCount(std::string_view text);

} // namespace pelorix::Brain::Speech
