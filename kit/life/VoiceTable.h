#pragma once
// The voice file: the recorded clips of one character family, read into a table of clips by id, by
// line and by pet sound, or refused whole.
#include "life/VoiceClip.h"
#include "platform/Result.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace pelorix::Brain::Voice {

// Pet sounds only ever heard as clips, never replaced by a synthesised sound.
inline constexpr std::array<std::string_view, 2> voiceOnly{"sneeze", "hum"};

// One clip as the file gives it; absent keys stay absent.
struct ClipFile {
    std::optional<std::string> id, lang, text, sound, levels;
    std::optional<double> seconds, open;
    friend bool operator==(const ClipFile&, const ClipFile&) = default;
};

// The file as decoded, before validation.
struct File {
    std::optional<double> version; // a whole number when present
    std::optional<double> fps;
    std::optional<std::string> family;
    std::optional<std::vector<ClipFile>> clips;
    friend bool operator==(const File&, const File&) = default;
};

// A line is found only by its language and exact text (UTF-8 bytes compare as UTF-16 units do).
struct LineKey {
    std::string lang;
    std::string text;
    friend bool operator<(const LineKey& a, const LineKey& b) {
        return std::tie(a.lang, a.text) < std::tie(b.lang, b.text);
    }
    friend bool operator==(const LineKey&, const LineKey&) = default;
};

struct Table {
    std::string family = "undefined";
    std::map<std::string, Clip, std::less<>> clips;
    std::map<LineKey, Clip> lines;
    std::map<std::string, std::vector<Clip>, std::less<>> sounds; // in file order
    friend bool operator==(const Table&, const Table&) = default;
};

struct ReadError {
    std::string description;
    friend bool operator==(const ReadError&, const ReadError&) = default;
};

// The file's shape: a text that is not one JSON object of the documented types is refused whole.
Result<File, ReadError> decodeVoice(std::string_view json);
// The validated table, or the first fault, clip by clip in file order.
Result<Table, ReadError> readVoice(const File& file);
// Both steps.
Result<Table, ReadError> readVoice(std::string_view json);

} // namespace pelorix::Brain::Voice
