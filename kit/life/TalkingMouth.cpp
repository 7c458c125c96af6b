/*
 * Turns text into a row of jaw levels, one digit per frame. The text is first stripped of marks
 * and case, then walked once: vowel runs, digits, kana and ideographs add a rounded bump, while
 * punctuation leaves a pause that is written out when the next bump comes. A pet sound takes the
 * same path with a short fixed text in place of a line.
 */
#include "life/TalkingMouth.h"

#include "platform/Unicode.h"
#include "platform/Utf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace pelorix::Brain::Talk {

namespace {

using Unicode::GeneralCategory;

// The letters after the plain five do not decompose, so they must be listed. An accented vowel
// needs no entry, since it loses its mark before the lookup.
constexpr std::u32string_view vowels = U"aeiou\u0131\u00e6\u00f8\u0153";
// These fall inside the kana range but belong to the sound before them, so they add no bump.
constexpr std::u32string_view small =
    U"\u3041\u3043\u3045\u3047\u3049\u3083\u3085\u3087\u308e\u3063"
    U"\u30a1\u30a3\u30a5\u30a7\u30a9\u30e3\u30e5\u30e7\u30ee\u30c3\u30fc\u30fb";
constexpr std::u32string_view commas = U",\u3001\uff0c;:\uff1b\uff1a-\u2013";
constexpr std::u32string_view stops = U".!?\u3002\uff01\uff1f\u2026";

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> chirps{{{"happy", "ha ha"},
                                                                               {"hurt", "ah!"},
                                                                               {"surprise", "oh!"},
                                                                               {"sleepy", "haa"},
                                                                               {"grumble", "hm hm"},
                                                                               {"strain", "nn"},
                                                                               {"laugh", "he he he"}}};
constexpr std::array<std::pair<std::string_view, double>, 1> chirpOpen{{{"laugh", 0.9}}};

// This is longest times fps, 4.0 * 30. Nothing ties the numbers together, so change them together.
constexpr std::size_t mostFrames = 120;

bool in(std::u32string_view set, char32_t c) {
    return set.find(c) != std::u32string_view::npos;
}

bool isMark(GeneralCategory c) {
    return c == GeneralCategory::Mn || c == GeneralCategory::Mc || c == GeneralCategory::Me;
}
bool isLetter(GeneralCategory c) {
    return c == GeneralCategory::Lu || c == GeneralCategory::Ll || c == GeneralCategory::Lt ||
           c == GeneralCategory::Lm || c == GeneralCategory::Lo;
}
bool isNumber(GeneralCategory c) {
    return c == GeneralCategory::Nd || c == GeneralCategory::Nl || c == GeneralCategory::No;
}
bool isKanaOrIdeograph(char32_t c) {
    return (c >= 0x3041 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || c == 0x3005;
}

int frames(double seconds) {
    // Rounds to the nearest frame and never below one: a syllable of 0.2 s takes 6 frames, a mora
    // of 0.13 s takes 4.
    return std::max(1, static_cast<int>(std::floor(seconds * fps + 0.5)));
}

} // namespace

std::optional<Voice::Clip> talkClip(std::string_view text, std::string_view lang) {
    std::string bare;
    Utf::forEachScalar(Unicode::nfkd(text), [&](char32_t c, std::size_t, std::size_t) {
        if (!isMark(Unicode::generalCategory(c))) Utf::appendUtf8(bare, c);
    });
    // Marks go before the vowel lookup, so an accented e counts as e and a voiced kana as its
    // plain kana.
    const std::u32string S = Utf::toScalars(Unicode::lowercase(bare));
    const std::size_t n = S.size();
    std::vector<bool> number(n);
    bool spoken = false;
    for (std::size_t i = 0; i < n; ++i) {
        const GeneralCategory category = Unicode::generalCategory(S[i]);
        number[i] = isNumber(category);
        spoken = spoken || number[i] || isLetter(category);
    }
    // Text of punctuation alone gives no track. Past this point n is at least 1, which the modulo
    // by n in bump relies on.
    if (!spoken) return std::nullopt;

    std::vector<int> levels{0};
    double pending = 0;
    std::size_t bumps = 0;
    bool fresh = true;
    auto bump = [&](double seconds) {
        // A pause is written when a bump follows it, so punctuation at the end of a text adds no
        // frames.
        if (pending > 0) levels.insert(levels.end(), static_cast<std::size_t>(frames(pending)), 0);
        pending = 0;
        const int f = frames(seconds);
        // The peak lies between 6 and 9 and varies from bump to bump without any randomness. For
        // "ha ha" n is 5, so the first peak is (35 + 0 + 104) % 4 + 6 = 9 and the second (35 + 13
        // + 97) % 4 + 6 = 7.
        const double h = static_cast<double>((n * 7 + bumps * 13 + S[bumps % n]) % 4 + 6);
        for (int i = 0; i < f; ++i) {
            // The squared sine is sampled at the middle of each frame, so a bump rises and falls
            // evenly. Six frames with a peak of 8 give 1 4 7 7 4 1.
            const double s = std::sin((i + 0.5) * std::numbers::pi / f);
            levels.push_back(static_cast<int>(std::floor(s * h * s + 0.5)));
        }
        ++bumps;
    };
    // A track is never longer than its last frames: once past them, the rest of the text is unheard.
    for (std::size_t i = 0; i < n && levels.size() < mostFrames; ++i) {
        const char32_t w = S[i];
        if (isKanaOrIdeograph(w)) {
            if (!in(small, w)) bump(mora);
            fresh = true;
        } else if (in(vowels, w) || (w == U'y' && (i + 1 == n || !in(vowels, S[i + 1])))) {
            // A run of vowels is one syllable, so "sea" bumps once; in Turkish every vowel is a
            // syllable of its own. A y counts as a vowel unless another vowel follows, as in "my"
            // but not in "yes".
            if (fresh || lang == "tr") bump(syllable);
            fresh = false;
        } else if (in(stops, w)) {
            // Pauses in a row do not add up; the longest wins, so "..." rests as long as one full
            // stop.
            pending = std::max(pending, stop);
            fresh = true;
        } else if (in(commas, w)) {
            pending = std::max(pending, comma);
            fresh = true;
        } else if (number[i]) {
            bump(syllable);
            fresh = true;
        } else {
            // Consonants and spaces end a vowel run, which is why "ha ha" bumps twice.
            fresh = true;
        }
    }
    if (bumps == 0) {
        // Text without a vowel, such as "hm hm" or "nn", still gets one bump, and any pause is
        // dropped so that it starts at once.
        pending = 0;
        bump(syllable);
    }
    // Leaves room for the closing zero, so even a cut track ends with the jaw shut.
    if (levels.size() > mostFrames - 1) levels.resize(mostFrames - 1);
    levels.push_back(0);

    Voice::Clip clip;
    clip.seconds = static_cast<double>(levels.size()) / fps;
    clip.open = open;
    clip.levels.reserve(levels.size());
    for (const int level : levels)
        clip.levels.push_back(static_cast<char>('0' + std::clamp(level, 0, 9)));
    return clip;
}

std::optional<Voice::Clip> chirpClip(std::string_view sound) {
    for (const auto& [name, text] : chirps) {
        if (name != sound) continue;
        // The empty language keeps the Turkish rule out, so "haa" stays a single bump.
        std::optional<Voice::Clip> clip = talkClip(text, "");
        if (!clip) return std::nullopt;
        for (const auto& [opened, widest] : chirpOpen)
            if (opened == sound) clip->open = widest;
        return clip;
    }
    return std::nullopt;
}

} // namespace pelorix::Brain::Talk
