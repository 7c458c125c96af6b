#pragma once
// One pet's voice in lines: picks a line for a moment without repeating the last one, keeps lines a
// few seconds apart, and holds a short queue of moments to be said soon.
#include "life/SpeechTable.h"
#include "protocol/Brain.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Speech {

struct Speaker {
    struct Queued {
        std::string id;
        double at = 0;
        friend bool operator==(const Queued&, const Queued&) = default;
    };

    Table table;
    std::string language; // one of `languages`
    std::string family;   // "fox" or "dragon"
    Random random;
    std::function<bool(std::string_view)> voiced; // whether a line has a recorded clip for this pet
    double voicedShare = 0;
    std::map<std::string, std::size_t, std::less<>> last; // index of the line last said per moment
    double lastAt = -std::numeric_limits<double>::infinity();
    std::vector<Queued> queue;

    Speaker(Table table, std::string_view lang, std::string family, Random random,
            std::function<bool(std::string_view)> voiced, double voicedShare);

    // The line to say now for a moment, or nothing. Unless `first`, lines keep SPEECH::gap apart.
    std::optional<std::string> line(std::string_view moment, double now, bool first = false);
    // Puts a moment in the queue, at its end.
    void soon(std::string_view moment, double now);
    // The line of the first queued moment that can be said now.
    std::optional<std::string> due(double now);
    std::optional<double> dueAt() const;
    std::size_t waiting() const { return queue.size(); }
};

} // namespace pelorix::Brain::Speech
