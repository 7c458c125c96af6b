/*
 * Builds a mailto link from a user's feedback message and, when given, a line of app and system
 * details. The constructor trims and shortens the message once, and subject() and body() then put
 * the mail's text together from the stored parts. url() checks the recipient first, then passes
 * both texts through mailLineBreaks() and percentEncoded(), in that order. Separately,
 * systemLine() reduces the text of an os-release file to one short system name.
 */
#include "feedback/FeedbackMail.h"

#include "platform/SafeText.h"
#include "platform/Unicode.h"
#include "platform/Utf.h"

#include <map>

#ifndef PELORIX_SUPPORT_ADDRESS
#define PELORIX_SUPPORT_ADDRESS ""
#endif

namespace pelorix {

namespace {

// White space and line breaks: the separators Zs, Zl and Zp and the control characters that
// break or space text.
bool blank(char32_t c) {
    if (c == U'\t' || c == U'\n' || c == 0x0B || c == 0x0C || c == U'\r' || c == 0x85) return true;
    const auto category = Unicode::generalCategory(c);
    return category == Unicode::GeneralCategory::Zs || category == Unicode::GeneralCategory::Zl ||
           category == Unicode::GeneralCategory::Zp;
}

std::string trimmed(std::string_view text) {
    // The offsets found below belong to this re-encoded copy, so the result must be cut from it
    // and not from the argument.
    const std::string whole = Utf::fromScalars(Utf::toScalars(text));
    // A start equal to the size means that no visible character was found yet. For " a b " first
    // becomes 1 and last 4, so the inner blank stays.
    std::size_t first = whole.size();
    std::size_t last = 0;
    Utf::forEachScalar(whole, [&](char32_t c, std::size_t at, std::size_t length) {
        if (blank(c)) return;
        if (first == whole.size()) first = at;
        last = at + length;
    });
    if (first == whole.size()) return {};
    return whole.substr(first, last - first);
}

// One value of an os-release file: quotes removed and the backslash escapes of a shell word undone.
std::string unquoted(std::string_view value) {
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The character after a backslash is taken as it is; a backslash at the very end has
        // nothing to escape and stays.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

} // namespace

std::string_view feedbackTag(FeedbackTopic topic) {
    switch (topic) {
    case FeedbackTopic::character:
        return "Character request";
    case FeedbackTopic::feature:
        return "Feature request";
    case FeedbackTopic::payment:
        return "Payment problem";
    case FeedbackTopic::bug:
        return "Bug report";
    case FeedbackTopic::other:
        return "Feedback";
    }
    return "Feedback";
}

std::string FeedbackDetails::systemLine(std::string_view osRelease) {
    std::map<std::string, std::string, std::less<>> values;
    while (!osRelease.empty()) {
        const auto end = osRelease.find('\n');
        std::string_view line = osRelease.substr(0, end);
        // Without a final line break the rest is emptied by hand: npos + 1 wraps to 0, and the
        // loop would read the same line forever.
        osRelease = end == std::string_view::npos ? std::string_view() : osRelease.substr(end + 1);
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        // A key that appears twice keeps its last value.
        values[std::string(line.substr(0, equals))] = unquoted(line.substr(equals + 1));
    }
    std::string line;
    if (const auto pretty = values.find("PRETTY_NAME"); pretty != values.end()) line = pretty->second;
    // The cleaned form is tested, so a PRETTY_NAME that is present but blank also falls back to
    // NAME and VERSION_ID.
    if (trimmed(SafeText::clean(line, 80)).empty()) {
        const auto name = values.find("NAME");
        const auto version = values.find("VERSION_ID");
        line = name != values.end() ? name->second : "Linux";
        if (version != values.end() && !version->second.empty()) line += " " + version->second;
    }
    // The fallback was put together from raw values, so it needs cleaning too and may still come
    // out empty.
    line = trimmed(SafeText::clean(line, 80));
    return line.empty() ? "Linux" : line;
}

std::string FeedbackDetails::line() const {
    return "App " + version + " \u00B7 " + system + " \u00B7 " + language + " \u00B7 " + character;
}

// Trimming comes before the cut, so leading blanks don't use up the limit, which counts graphemes
// and not bytes.
FeedbackMail::FeedbackMail(FeedbackTopic topic_, std::string_view message_, std::optional<FeedbackDetails> details_,
                           std::string product_)
    : topic(topic_), message(Unicode::firstGraphemes(trimmed(message_), maxMessage)), details(std::move(details_)),
      product(std::move(product_)) {}

std::string_view FeedbackMail::address() {
    return PELORIX_SUPPORT_ADDRESS;
}

// Accepts one @ with text on both sides, at most 254 bytes and a small ASCII set. That set has no
// ?, & or %, which lets url() insert the address without encoding it.
bool FeedbackMail::plainAddress(std::string_view address) {
    const auto at = address.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 >= address.size() ||
        address.find('@', at + 1) != std::string_view::npos || address.size() > 254)
        return false;
    for (const char c : address) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && c != '@' && c != '.' && c != '-' && c != '_' && c != '+') return false;
    }
    return address.front() != '.' && address.back() != '.';
}

std::string FeedbackMail::subject() const {
    return product + ": " + std::string(feedbackTag(topic));
}

std::string FeedbackMail::body() const {
    std::string out = message;
    if (details) {
        if (!out.empty()) out += "\n\n";
        out += "--\n" + details->line();
    }
    return out;
}

std::optional<std::string> FeedbackMail::url(std::string_view to) const {
    if (!plainAddress(to)) return std::nullopt;
    // Line breaks are converted before encoding, since afterwards no raw line feed is left to
    // find: "a\nb" becomes "a%0D%0Ab".
    std::string link = "mailto:" + std::string(to) + "?subject=" + percentEncoded(mailLineBreaks(subject()));
    const std::string text = body();
    if (!text.empty()) link += "&body=" + percentEncoded(mailLineBreaks(text));
    return link;
}

std::string percentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Plain char may be signed, and a byte above 127 would then give a negative index. Byte
        // 0xC3 yields "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (kept) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string mailLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CRLF pair is dropped here because the LF adds its own, so existing pairs
        // aren't doubled. A CR alone passes unchanged.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace pelorix
