/*
 * Chooses a row for an event and hands out its plan step by step. Starting a plan fills the queue
 * and sets its name and priority; next takes steps from the front and ends the plan when it finds
 * the queue empty. Until then a start of lower priority is refused. The times passed in must come
 * from one clock, since cooldowns and holds are compared with them.
 */
#include "life/Reactor.h"

#include "life/Reactions.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Reactions {

namespace {
// Lies below every finite number, so it serves as a time long past and as a rank that outranks
// nothing.
constexpr double never = -std::numeric_limits<double>::infinity();
} // namespace

Reactor::Reactor(std::vector<Row> rowsInOrder, Random source)
    : rows(std::move(rowsInOrder)), random(std::move(source)) {}

double Reactor::readyTime(const std::string& id) const {
    auto it = readyAt.find(id);
    return it == readyAt.end() ? never : it->second;
}

std::optional<std::string> Reactor::react(std::string_view event, const Mood::State& mood, double t,
                                          const Life& life, const Shape& shape) {
    const Row* picked = nullptr;
    for (const Row& row : rows) {
        if (row.event != event || !holds(row, mood, life)) continue;
        // A row with neither chance nor fond settles the choice even while it cools down, so the
        // rows after it stay silent.
        if (!row.when || (!row.when->chance && !row.when->fond)) {
            picked = &row;
            break;
        }
        // A row that may not answer every time lets later rows answer while it cools down.
        if (readyTime(row.id) > t) continue;
        if (!row.when->chance) {
            picked = &row;
            break;
        }
        // Drawn only for a matching row that is not cooling, so reordering these tests would shift
        // a replayed sequence. With a chance of 0.25, a draw of 0.2 picks the row and 0.25 moves
        // on.
        const double r = random ? random() : 0;
        if (r < *row.when->chance) {
            picked = &row;
            break;
        }
    }
    if (!picked) {
        ++seen.unanswered;
        return std::nullopt;
    }
    if (readyTime(picked->id) > t) {
        ++seen.cooled;
        return std::nullopt;
    }
    // Equal priority replaces the running plan; only a higher one keeps it.
    if (running && priority > picked->priority) {
        ++seen.outranked;
        return std::nullopt;
    }
    // Cooling counts from the start of the plan: at t 10 with a cooldown of 5 the row is ready
    // again at 15. Refused rows return earlier and do not start to cool.
    readyAt[picked->id] = t + picked->cooldown;
    std::vector<Step> plan = shape ? shape(picked->plan) : picked->plan;
    queue.assign(std::make_move_iterator(plan.begin()), std::make_move_iterator(plan.end()));
    priority = picked->priority;
    heldUntil = never;
    running = picked->id;
    ++seen.chosen;
    return picked->id;
}

bool Reactor::run(std::string name, std::vector<Step> plan, double rank) {
    if (running && priority > rank) {
        ++seen.outranked;
        return false;
    }
    queue.assign(std::make_move_iterator(plan.begin()), std::make_move_iterator(plan.end()));
    priority = rank;
    heldUntil = never;
    running = std::move(name);
    ++seen.chosen;
    return true;
}

std::optional<Step> Reactor::next(double t) {
    // Tested before the empty queue, so a plan still counts as running while its last step is
    // held.
    if (heldUntil > t) return std::nullopt;
    if (queue.empty()) {
        running.reset();
        priority = never;
        return std::nullopt;
    }
    ++seen.steps;
    Step step = std::move(queue.front());
    queue.pop_front();
    return step;
}

void Reactor::hold(double t, double seconds) {
    // Negative seconds count as none. NaN is passed on, and as no comparison with it is true, next
    // does not wait.
    heldUntil = t + (std::isnan(seconds) ? seconds : std::max(0.0, seconds));
}

void Reactor::release() {
    heldUntil = never;
}

// Cooldowns and the counts in seen survive a stop.
void Reactor::stop() {
    queue.clear();
    running.reset();
    priority = never;
    heldUntil = never;
}

} // namespace pelorix::Brain::Reactions
