/*
 * Turns a tickle into timed words. burst() stores a point and a word list, update() ages the
 * bursts and drops finished ones, and both end in place(), which rebuilds live from scratch
 * through at(). The bursts are the real state and live is derived from them, so a change to a
 * burst shows only after the next place().
 */
#include "effects/Giggles.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {
constexpr std::size_t mostBursts = 2;
constexpr std::size_t mostWords = 6;
} // namespace

const std::array<Giggles::Language, 5> Giggles::wordsByLanguage{{
    {"en", {"hee hee", "ha ha"}},
    {"tr", {"hi hi", "ha ha"}},
    {"ja", {"\xE3\x81\xB5\xE3\x81\xB5", "\xE3\x81\x82\xE3\x81\xAF\xE3\x81\xAF"}},
    {"de", {"hihi", "haha"}},
    {"es", {"jiji", "jaja"}},
}};

std::vector<std::string_view> Giggles::WordList::texts() const {
    std::vector<std::string_view> out;
    for (int i = 0; i < count; ++i) out.push_back((*this)[i]);
    return out;
}

Giggles::Giggles(double petHeight) : height(petHeight) {
    // One more than the limit, because burst() adds the new burst before it drops the oldest.
    bursts.reserve(mostBursts + 1);
    live.reserve(mostWords);
}

Giggles::WordList Giggles::words(std::string_view lang, double count, int turn) {
    WordList list;
    list.pair = wordsByLanguage[0].words;
    for (const Language& l : wordsByLanguage)
        if (l.code == lang) list.pair = l.words;
    list.turn = std::abs(turn) % 2;
    // A count that is NaN, negative or below 1 ends as 0 words.
    const double n = std::floor(count);
    // Counts beyond any burst's reach are held to a size that still fits an int.
    list.count = n > 0 ? int(std::min(n, 1e6)) : 0;
    return list;
}

std::vector<std::string_view> Giggles::wordTexts(std::string_view lang, double count, int turn) {
    return words(lang, count, turn).texts();
}

double Giggles::seconds(int n) {
    // The last word starts (n - 1) * 0.25 s in and lasts 1.3 s, so three words take 1.8 s.
    return n > 0 ? (n - 1) * numbers.apart + numbers.life : 0;
}

std::optional<Giggles::Placement> Giggles::at(int i, double age, bool reduced) {
    const double t = age - numbers.apart * i;
    if (!(t >= 0 && t < numbers.life)) return std::nullopt;
    Placement p;
    // The smallest of fade-in, fade-out and 1 wins: 0.06 s after its start a word is at half of
    // 0.92, so 0.46.
    const double fade = std::min({t / numbers.fadeIn, (numbers.life - t) / numbers.fadeOut, 1.0});
    p.opacity = numbers.opacity * fade;
    p.dx = i % 2 == 0 ? numbers.side : -numbers.side;
    if (reduced) {
        p.dy = numbers.up;
        p.scale = 1;
    } else {
        const double q = 1 - t / numbers.life;
        p.dy = numbers.up + numbers.rise * (1 - q * q);
        const double u = std::min(t / 0.24, 1.0);
        p.scale = numbers.grow + (1 - numbers.grow) * (1 - (1 - u) * (1 - u));
    }
    return p;
}

void Giggles::burst(double count, Vec2d point) {
    const WordList list = words(lang, count, turn);
    // Empty bursts are recorded too, since the history is written before the early return.
    if (historyCount_ == int(history_.size())) {
        std::rotate(history_.begin(), history_.begin() + 1, history_.end());
        history_.back() = list;
    } else {
        history_[std::size_t(historyCount_++)] = list;
    }
    if (list.count == 0) return;
    // The next burst continues the alternation: three words from turn 0 use 0, 1, 0, so the next
    // one starts at 1.
    turn = (turn + list.count) % 2;
    bursts.push_back(Burst{point.x, point.y, list, 0});
    while (bursts.size() > mostBursts) bursts.erase(bursts.begin());
    place();
}

void Giggles::update(double dt) {
    if (bursts.empty()) return;
    for (Burst& b : bursts) b.age += dt;
    std::erase_if(bursts, [](const Burst& b) { return b.age >= seconds(b.words.count); });
    place();
}

void Giggles::shift(double dx, double dy) {
    for (Burst& b : bursts) {
        b.x += dx;
        b.y += dy;
    }
}

void Giggles::clear() {
    bursts.clear();
    live.clear();
}

std::vector<Giggles::WordList> Giggles::lastBursts() const {
    return {history_.begin(), history_.begin() + historyCount_};
}

void Giggles::place() {
    live.clear();
    for (const Burst& b : bursts) {
        // Bursts are visited oldest first, so when the word limit is reached the newer burst goes
        // short.
        for (int i = 0; i < b.words.count && live.size() < mostWords; ++i) {
            if (b.age - numbers.apart * i < 0) break; // later words start later still
            const auto p = at(i, b.age, reduced);
            if (!p) continue;
            live.push_back(Word{b.words[i], b.x + p->dx * height, b.y + p->dy * height, p->opacity, p->scale});
        }
    }
}

} // namespace pelorix::Brain
