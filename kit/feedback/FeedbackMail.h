#pragma once
// A note to the app's makers as a mail: what it is about, the user's note, optionally one line of
// the app's and the system's details, and the "mailto:" link that opens it in the user's mail
// application. Nothing here sends anything.
#include "platform/RawEnum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

enum class FeedbackTopic { character, feature, payment, bug, other };

// The subject's tag: fixed English, the same in every language of the app.
std::string_view feedbackTag(FeedbackTopic topic);

struct FeedbackDetails {
    std::string version;
    std::string system;
    std::string language;
    std::string character;

    // The system's name and version from the text of an os-release file: its PRETTY_NAME, else
    // NAME and VERSION_ID, else "Linux"; quotes and escapes undone, control characters dropped, at
    // most 80 characters.
    static std::string systemLine(std::string_view osRelease);
    // "App 2.3 · Debian GNU/Linux 12 (bookworm) · de · fox": no field escaped, shortened or left out.
    std::string line() const;
    friend bool operator==(const FeedbackDetails&, const FeedbackDetails&) = default;
};

struct FeedbackMail {
    static constexpr std::size_t maxMessage = 4000;

    FeedbackTopic topic = FeedbackTopic::other;
    // Trimmed of white space at both ends, then cut to maxMessage user-perceived characters.
    std::string message;
    std::optional<FeedbackDetails> details;
    std::string product;

    FeedbackMail(FeedbackTopic topic, std::string_view message, std::optional<FeedbackDetails> details,
                 std::string product);

    // The support address this build sends feedback to; empty when the build names none.
    static std::string_view address();
    // Whether a text is a plain mail address that stands after "mailto:" unescaped.
    static bool plainAddress(std::string_view address);

    std::string subject() const;
    std::string body() const;
    // The "mailto:" link to an address; absent when the address cannot stand in a link.
    std::optional<std::string> url(std::string_view to) const;
    std::optional<std::string> url() const { return url(address()); }

    friend bool operator==(const FeedbackMail&, const FeedbackMail&) = default;
};

// Every character outside A-Z a-z 0-9 "-._~" as "%XX" of its UTF-8 bytes, hex digits upper-case.
std::string percentEncoded(std::string_view text);
// Line breaks as CR LF: a CR LF pair stays one break, a lone CR is left as it is.
std::string mailLineBreaks(std::string_view text);

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::FeedbackTopic, "character", "feature", "payment", "bug", "other");
