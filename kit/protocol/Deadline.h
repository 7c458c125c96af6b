#pragma once
// Waiting for an answer that comes back through a callback, but not for longer than a time limit.
// The waiting itself is handed in, so the framework reads no clock: the app gives a single-shot
// timer of its event loop, tests give a fake clock.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace pelorix::Deadline {

// Calls `then` once, `seconds` from now, on the owner's thread.
using Wait = std::function<void(double seconds, std::function<void()> then)>;

template <class T> using Answer = std::function<void(std::optional<T>)>;

// The app's wait, set once at start-up. While it is unset a wait ends at once, so a caller that
// forgot to set it gets no answer rather than a call that never finishes.
inline Wait sleep;

// Calls `body` at once with a callback, and `done` exactly once: with the first value the callback
// delivers, or with absent when `wait` reports the time limit first. Later callbacks, and the end
// of the wait after an answer, change nothing. A limit that is not finite or below 0 counts as 0.
template <class T>
void reply(double within, const Wait& wait, std::function<void(Answer<T>)> body, Answer<T> done) {
    // Shared by the callback and the timer, whichever comes first takes the answer out.
    struct Once {
        Answer<T> continuation;
        void finish(std::optional<T> value) {
            if (!continuation) return;
            Answer<T> resume = std::move(continuation);
            continuation = nullptr;
            resume(std::move(value));
        }
    };
    auto once = std::make_shared<Once>();
    once->continuation = std::move(done);
    if (!once->continuation) once->continuation = [](std::optional<T>) {};
    if (body) body([once](std::optional<T> value) { once->finish(std::move(value)); });
    // The timer starts only after body returned: an answer given synchronously wins even with 0.
    auto timeUp = [once] { once->finish(std::nullopt); };
    const double limit = std::isfinite(within) && within > 0 ? within : 0;
    if (wait)
        wait(limit, std::move(timeUp));
    else
        timeUp();
}

} // namespace pelorix::Deadline
