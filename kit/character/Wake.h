#pragma once
// Runs one callback once after a delay, over timers its owner hands in. At most one call is
// pending; a new request replaces it. A request made from inside its own callback is deferred by
// one turn of the environment and then armed for the time still left, so no timer is armed while
// the environment is still delivering the one that fired.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace pelorix::Brain {

class Wake : public std::enable_shared_from_this<Wake> {
    struct Key {};

  public:
    using Callback = std::function<void()>;

    struct Env {
        // Arms a timer calling back once after delay (milliseconds); answers its id, never 0.
        std::function<std::int64_t(Callback, double)> setTimeout;
        std::function<void(std::int64_t)> clearTimeout;
        // Calls back soon, after the current callback has returned.
        std::function<void(Callback)> hop;
        // The time in milliseconds; empty when the environment has no clock.
        std::function<double()> now;
    };

    // The callbacks handed to the environment keep the object alive until they have run, so it
    // always lives in shared ownership.
    static std::shared_ptr<Wake> make(Env env) { return std::make_shared<Wake>(Key{}, std::move(env)); }
    Wake(Key, Env env) : env_(std::move(env)) {}
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;

    bool pending() const { return id_ != 0 || deferred_.has_value(); }
    // Calls fn once, ms milliseconds from now, in place of anything pending.
    void after(double ms, Callback fn);
    void cancel();

  private:
    struct Deferred {
        double ms;
        Callback fn;
        double at;
    };

    void arm(double ms, Callback fn);
    void hopped(std::int64_t hop);

    const Env env_;
    std::int64_t id_ = 0;
    bool inside_ = false;
    std::optional<Deferred> deferred_;
    std::int64_t hops_ = 0;
};

} // namespace pelorix::Brain
