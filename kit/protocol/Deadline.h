#pragma once
// Waiting for an answer that comes back through a callback, but not for longer than a time limit.
// The waiting itself is handed in with every call, so the framework reads no clock.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace pelorix::Deadline {

template <class F> struct IsFunctionValue : std::false_type {};
template <class Signature> struct IsFunctionValue<std::function<Signature>> : std::true_type {};

// The waiting a deadline needs: calls `then` once, `seconds` from now, on the owner's thread (the
// app gives a single-shot timer of its event loop, tests a fake clock). It is made only from a lambda
// or another function object, never from a function value or a pointer that may be empty, so a
// deadline cannot be made that ends every wait at once without an answer.
class Wait {
  public:
    template <class F>
        requires(std::is_class_v<F> && !std::is_same_v<F, Wait> && !IsFunctionValue<F>::value &&
                 std::is_invocable_v<const F&, double, std::function<void()>>)
    Wait(F wait) : wait_(std::move(wait)) {}

    void operator()(double seconds, std::function<void()> then) const { wait_(seconds, std::move(then)); }

  private:
    std::function<void(double, std::function<void()>)> wait_;
};

template <class T> using Answer = std::function<void(std::optional<T>)>;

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
    wait(limit, std::move(timeUp));
}

} // namespace pelorix::Deadline
