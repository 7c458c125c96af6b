/*
 * Runs a game of copying rows of moves as a state machine with two inputs. step() moves it on by
 * time, from showing a row to waiting for the answer, and heard() judges gestures while it waits;
 * both add cues to one list. The first miss brings the same row back, and a full copy short of the
 * round limit leads to the next row. shown() reads the time stored by the last step(), so it is
 * only as fresh as that call.
 */
#include "games/Copycat.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Games {

std::optional<Move> moveOf(std::string_view gesture) {
    if (gesture == "scratch") return Move::pet;
    return fromRaw<Move>(gesture);
}

std::vector<Move> rowOf(int count, const Random& random, std::vector<Move> row) {
    if (static_cast<int>(row.size()) >= count) return row;
    while (static_cast<int>(row.size()) < count) {
        std::vector<Move> candidates;
        for (Move move : allCases<Move>())
            if (row.empty() || move != row.back()) candidates.push_back(move);
        const double n = static_cast<double>(candidates.size());
        // With a row ending in poke and a draw of 0.5, three candidates give floor(1.5) = 1, so
        // tickle follows.
        const double index = std::floor(random() * n);
        // A product that is not a finite number picks the last candidate.
        const std::size_t i = std::isfinite(index) ? static_cast<std::size_t>(std::clamp(index, 0.0, n - 1))
                                                   : candidates.size() - 1;
        row.push_back(candidates[i]);
    }
    return row;
}

Copycat::Copycat(double now, Random random_, int most_)
    : began(now), since(now), heardAt(now), nowShown(now), random(std::move(random_)), most(most_) {
    // Filled in the body because the member random is initialised after row.
    row = rowOf(COPYCAT::first, random, {});
}

int Copycat::shown() const {
    const int count = static_cast<int>(row.size());
    if (phase != Phase::show) return count;
    // At 1.2 s this gives floor(1.09) + 1 = 2 moves.
    const double on = std::floor((nowShown - since) / COPYCAT::show) + 1;
    if (!(on < count)) return count;
    return std::max(0, static_cast<int>(on));
}

void Copycat::miss(double t) {
    ++misses;
    since = t;
    if (misses >= COPYCAT::misses) {
        phase = Phase::end;
        cues.push_back(endingCue(score));
    } else {
        phase = Phase::wrong;
        cues.push_back(Cue::again);
    }
}

std::optional<Copycat::Heard> Copycat::heard(std::string_view gesture, double t) {
    if (phase != Phase::answer) return std::nullopt;
    const auto move = moveOf(gesture);
    if (!move) return std::nullopt;
    if (at < 0 || at >= static_cast<int>(row.size()) || *move != row[static_cast<std::size_t>(at)]) {
        // A repeat of the last right move is ignored, not missed; the two can be told apart
        // because a row has no move twice running. heardAt is left alone, so the time to answer
        // runs on.
        if (move == lastRight) return std::nullopt;
        miss(t);
        return Heard::wrong;
    }
    ++at;
    heardAt = t;
    lastRight = move;
    if (at < static_cast<int>(row.size())) return Heard::step;
    ++score;
    lastRight.reset();
    since = t;
    if (score < most) {
        phase = Phase::right;
        cues.push_back(Cue::right);
    } else {
        phase = Phase::end;
        cues.push_back(Cue::cheer);
    }
    return Heard::right;
}

Frame<Copycat::Phase> Copycat::step(double now) {
    nowShown = now;
    if (phase != Phase::end && now - began > GAME::longest) {
        phase = Phase::end;
        since = now;
        cues.push_back(endingCue(score));
    }
    const double s = now - since;
    switch (phase) {
    case Phase::intro:
        if (s > COPYCAT::intro) {
            phase = Phase::show;
            since = now;
        }
        break;
    case Phase::show:
        // A row of three takes 3 * 1.1 + 0.6 = 3.9 s.
        if (s > static_cast<double>(row.size()) * COPYCAT::show + COPYCAT::after) {
            phase = Phase::answer;
            since = now;
            at = 0;
            lastRight.reset();
            heardAt = now;
            cues.push_back(Cue::yourTurn);
        }
        break;
    case Phase::answer:
        // Silence counts as a miss, just like a wrong move.
        if (now - heardAt > COPYCAT::answer) miss(now);
        break;
    case Phase::right:
        if (s > COPYCAT::cheer) {
            // Lengths go 3, 4, 5 and stay at 5, where rowOf() hands the same row back.
            row = rowOf(std::min(static_cast<int>(row.size()), COPYCAT::most - 1) + 1, random, row);
            phase = Phase::show;
            since = now;
        }
        break;
    case Phase::wrong:
        if (s > COPYCAT::again) {
            phase = Phase::show;
            since = now;
        }
        break;
    case Phase::end:
        break;
    }
    return handOut(*this, Phase::end);
}

void Copycat::delay(double by) {
    began += by;
    since += by;
    heardAt += by;
    // Shifted along with since, or shown() would count backwards after a pause.
    nowShown += by;
}

} // namespace pelorix::Brain::Games
