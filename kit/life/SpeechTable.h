#pragma once
// The speech file: every moment's lines in the five speech languages, who may say them and how
// often, and aliases between moment names; read into a validated table, or refused whole.
#include "platform/Result.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Speech {

using Lines = std::map<std::string, std::vector<std::string>, std::less<>>;

// One moment as the file gives it; absent keys stay absent.
struct MomentFile {
    std::optional<std::string> who;
    std::optional<double> chance;
    Lines lines; // only the speech languages that were present
    friend bool operator==(const MomentFile&, const MomentFile&) = default;
};

// The file as decoded, before validation.
struct File {
    std::optional<std::map<std::string, MomentFile, std::less<>>> moments;
    std::optional<std::map<std::string, std::string, std::less<>>> aliases;
    friend bool operator==(const File&, const File&) = default;
};

struct Moment {
    std::string who = "both"; // "both", "fox" or "dragon"
    double chance = 1;        // in (0, 1]
    Lines lines;              // all five languages, each with at least 5 lines, untrimmed
    friend bool operator==(const Moment&, const Moment&) = default;
};

struct Table {
    std::map<std::string, Moment, std::less<>> moments;
    std::map<std::string, std::string, std::less<>> aliases; // every target is a moment
    friend bool operator==(const Table&, const Table&) = default;
};

struct ReadError {
    std::string description;
    friend bool operator==(const ReadError&, const ReadError&) = default;
};

// The file's shape: a text that is not one JSON object of the documented types is refused whole.
Result<File, ReadError> decodeSpeech(std::string_view json);
// The validated table, or the first fault in the order moments (by name), languages, lines, aliases.
Result<Table, ReadError> readSpeech(const File& file);
// Both steps.
Result<Table, ReadError> readSpeech(std::string_view json);
// The name of the moment whose lines serve a moment name: itself, its alias, or the same for the
// name without its last dotted part, and so on. Absent when nothing serves.
std::optional<std::string> momentFor(const Table& table, std::string_view name);

} // namespace pelorix::Brain::Speech
