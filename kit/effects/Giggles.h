#pragma once
// Laugh words ("hee hee", "ha ha", and their translations) that float up beside the pet when it is
// tickled. Positions are in the effects space (x from the left, y upward from the bottom). The word
// texts are the table's own, so a step never allocates.
#include "model/Math.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain {

class Giggles {
  public:
    struct Numbers {
        static constexpr double life = 1.3;
        static constexpr double apart = 0.25;
        static constexpr double side = 0.34;
        static constexpr double up = 0.02;
        static constexpr double rise = 0.3;
        static constexpr double fadeIn = 0.12;
        static constexpr double fadeOut = 0.45;
        static constexpr double opacity = 0.92;
        static constexpr double grow = 0.85;
        static constexpr double font = 12;
    };
    static constexpr Numbers numbers{};

    using Pair = std::array<std::string_view, 2>;
    struct Language {
        std::string_view code;
        Pair words;
    };
    static const std::array<Language, 5> wordsByLanguage;

    struct Word {
        std::string_view text;
        double x = 0;
        double y = 0;
        double opacity = 0;
        double scale = 1;
        friend bool operator==(const Word&, const Word&) = default;
    };

    // The words of one burst: word i is pair[(i + turn) mod 2].
    struct WordList {
        Pair pair{};
        int turn = 0;
        int count = 0;
        std::string_view operator[](int i) const { return pair[std::size_t((i + turn) % 2)]; }
        std::vector<std::string_view> texts() const;
        friend bool operator==(const WordList&, const WordList&) = default;
    };

    struct Burst {
        double x = 0;
        double y = 0;
        WordList words;
        double age = 0;
    };

    explicit Giggles(double petHeight);

    // The language's pair (English for an unknown one), count rounded down, starting at the turn.
    static WordList words(std::string_view lang, double count, int turn);
    static std::vector<std::string_view> wordTexts(std::string_view lang, double count, int turn);
    // How long a burst of n words lasts, seconds.
    static double seconds(int n);
    // Where word i of a burst of that age shows, relative to the burst point in pet heights, or
    // absent while it is not showing.
    struct Placement {
        double dx = 0;
        double dy = 0;
        double opacity = 0;
        double scale = 1;
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    static std::optional<Placement> at(int i, double age, bool reduced);

    void burst(double count, Vec2d at);
    void update(double dt);
    void shift(double dx, double dy);
    void clear();
    void resize(double petHeight) { height = petHeight; }
    bool active() const { return !bursts.empty(); }

    // The word lists of the last 4 bursts, oldest first.
    std::vector<WordList> lastBursts() const;

    std::vector<Burst> bursts; // at most 2
    int turn = 0;
    double height = 0;
    std::string lang = "en";
    bool reduced = false;
    std::vector<Word> live; // at most 6

  private:
    void place();
    std::array<WordList, 4> history_{};
    int historyCount_ = 0;
};

} // namespace pelorix::Brain
