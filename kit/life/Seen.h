#pragma once
// The reactor's counters; they only ever grow.
namespace pelorix::Brain::Reactions {

struct Seen {
    int chosen = 0;     // plans started
    int cooled = 0;     // picked rows refused while cooling down
    int outranked = 0;  // plans refused for a running plan of higher priority
    int unanswered = 0; // events no row answered
    int steps = 0;      // steps taken from the queue

    friend bool operator==(const Seen&, const Seen&) = default;
};

} // namespace pelorix::Brain::Reactions
