#include "shell/NeedNotices.h"

namespace pelorix::NeedNotices {

std::string_view kindWord(Need need) {
    switch (need) {
    case Need::hunger: return "hunger";
    case Need::energy: return "energy";
    case Need::bladder: return "bladder";
    case Need::hygiene: return "hygiene";
    case Need::fun: return "fun";
    case Need::rest: return "rest";
    }
    return "hunger";
}

std::string identifier(Need need) {
    return "need-" + std::string(kindWord(need));
}

namespace {

std::string_view ending(Need need) {
    switch (need) {
    case Need::hunger: return " is hungry.";
    case Need::energy: return " is sleepy.";
    case Need::bladder: return " needs the toilet.";
    case Need::hygiene: return " needs a bath.";
    case Need::fun: return " is bored.";
    case Need::rest: return " is tired.";
    }
    return " is hungry.";
}

} // namespace

std::string title(Need need, std::string_view petName) {
    std::string text(petName.empty() ? std::string_view("Pelorix") : petName);
    text += ending(need);
    return text;
}

std::string body() {
    return "It will go by itself soon, or click its bar in the menu to send it now.";
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace pelorix::NeedNotices
