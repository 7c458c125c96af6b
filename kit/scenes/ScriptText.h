#pragma once
// Values and numbers as text, the way the web stage's script prints them, so that both stages tell a
// faulty scenes file in the same words. One implementation with everyday life's script values, and
// through them the platform's locale-free number text.
#include "scenes/Value.h"

#include <string>
#include <string_view>

namespace pelorix::Brain::Scenes {

using Reactions::jsNumberText;

// A text as a JSON string literal as the scripts' JSON.stringify writes it: backspace and form feed
// with their letter escapes, the other controls below U+0020 except tab, line feed and carriage
// return as \u00XX. Everyday life's jsonQuoted writes \u0008 and \u000c instead.
inline std::string jsonQuoted(std::string_view text) {
    return pelorix::JSONText::quoted(text, pelorix::JSONText::ControlEscapes::letters);
}

// A number with two decimals; an exact half rounds away from zero.
std::string toFixed2(double x);

// String(value); an absent value (a key the step lacks) is "undefined".
inline std::string jsText(const Value* value) { return value ? value->text() : std::string("undefined"); }

// Compact JSON, object keys ascending, texts quoted as jsonQuoted does; an absent value is "undefined".
inline std::string jsonText(const Value* value) {
    return value ? value->json(pelorix::JSONText::ControlEscapes::letters) : std::string("undefined");
}

} // namespace pelorix::Brain::Scenes
