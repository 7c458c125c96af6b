#pragma once
// White space as the web stage's scripts see it when they trim a text or read it as a number: the
// white-space and line-terminator characters of the script language, U+FEFF included.
#include <string_view>

namespace pelorix::ScriptSpace {

bool isScriptSpace(char32_t scalar);

// The text without script white space at either end (a view into the same bytes).
std::string_view scriptTrim(std::string_view utf8);

} // namespace pelorix::ScriptSpace
