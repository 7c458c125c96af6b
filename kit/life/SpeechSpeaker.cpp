/*
 * Chooses a line through a chain of checks, each of which can end in silence: the moment's name,
 * the family, the gap, the chance and the language. A line that gets through is drawn with the
 * previous one left out, and its index and time are stored for the next draw and the next gap
 * check. Queued moments take the same path once they come up, so they can end unsaid as well.
 */
#include "life/SpeechSpeaker.h"

#include "life/SpeechLines.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Speech {

namespace {

// An index in 0 … n - 1 from a draw in [0, 1).
std::size_t pickIndex(std::size_t n, double r) {
    if (n == 0) return 0;
    const double scaled = r * static_cast<double>(n);
    // A draw that is not finite must not reach the cast below, which is undefined for values out
    // of range.
    if (!std::isfinite(scaled)) return n - 1;
    const double index = std::floor(scaled);
    if (index < 0) return 0;
    if (index > static_cast<double>(n - 1)) return n - 1;
    return static_cast<std::size_t>(index);
}

} // namespace

Speaker::Speaker(Table table_, std::string_view lang, std::string family_, Random random_,
                 std::function<bool(std::string_view)> voiced_, double voicedShare_)
    : table(std::move(table_)),
      language(std::find(languages.begin(), languages.end(), lang) != languages.end() ? std::string(lang) : "en"),
      family(std::move(family_)), random(std::move(random_)), voiced(std::move(voiced_)),
      voicedShare(voicedShare_) {}

std::optional<std::string> Speaker::line(std::string_view moment, double now, bool first) {
    const std::optional<std::string> name = momentFor(table, moment);
    if (!name) return std::nullopt;
    auto found = table.moments.find(*name);
    if (found == table.moments.end()) return std::nullopt;
    const Moment& m = found->second;
    if (m.who != "both" && m.who != family) return std::nullopt;
    if (!first && now - lastAt < SPEECH::gap) return std::nullopt;
    // Without a random source every draw is 0, which passes any chance above 0 and picks the first
    // candidate.
    auto draw = [&] { return random ? random() : 0.0; };
    if (m.chance < 1 && draw() >= m.chance) return std::nullopt;
    auto lines = m.lines.find(language);
    if (lines == m.lines.end() || lines->second.empty()) return std::nullopt;
    const std::vector<std::string>& L = lines->second;
    auto said = last.find(*name);
    const bool hasLast = said != last.end();
    const std::size_t h = hasLast ? said->second : 0;

    std::vector<std::size_t> V;
    if (voiced)
        for (std::size_t i = 0; i < L.size(); ++i)
            if ((!hasLast || i != h) && voiced(L[i])) V.push_back(i);
    std::optional<std::size_t> index;
    // The comparison is strict, so a share of 0 leaves the voiced lines without preference.
    if (!V.empty() && voicedShare > draw()) index = V[pickIndex(V.size(), draw())];
    if (!index) {
        const std::size_t n = L.size() - (hasLast ? 1 : 0);
        std::size_t k = pickIndex(n, draw());
        // The draw covers one line fewer and steps over the last one: with 5 lines and h = 2, k =
        // 1 stays 1 and k = 2 becomes 3.
        if (hasLast && k >= h) k += 1;
        index = k;
    }
    // When the only line was said before, k steps up to 1 and is capped back to 0, so that line
    // repeats.
    const std::size_t chosen = std::min(*index, L.size() - 1);
    last.insert_or_assign(*name, chosen);
    lastAt = now;
    return L[chosen];
}

void Speaker::soon(std::string_view moment, double now) {
    // A moment queued again moves to the end with a new time instead of taking two places.
    std::erase_if(queue, [&](const Queued& q) { return q.id == moment; });
    queue.push_back({std::string(moment), now});
    while (queue.size() > static_cast<std::size_t>(SPEECH::queue))
        queue.erase(queue.begin());
}

std::optional<std::string> Speaker::due(double now) {
    while (!queue.empty()) {
        if (now - queue.front().at > SPEECH::keep) {
            queue.erase(queue.begin());
            continue;
        }
        if (now - lastAt < SPEECH::gap) return std::nullopt;
        const std::string id = queue.front().id;
        // Removed before the attempt, so a moment refused by chance or family is dropped and the
        // next one gets its turn.
        queue.erase(queue.begin());
        if (auto said = line(id, now, false)) return said;
    }
    return std::nullopt;
}

std::optional<double> Speaker::dueAt() const {
    if (queue.empty()) return std::nullopt;
    return lastAt + SPEECH::gap;
}

} // namespace pelorix::Brain::Speech
