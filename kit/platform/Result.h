#pragma once
// Errors are values in the framework module: an operation that can fail answers either its value or
// a named problem, never throws.
#include <string>
#include <utility>
#include <variant>

namespace pelorix {

// A problem told in one sentence, for readers whose refusals are texts.
struct Problem {
    std::string text;
    friend bool operator==(const Problem&, const Problem&) = default;
};

template <class E> struct Failed {
    E problem;
};

template <class E> Failed<E> fail(E problem) { return Failed<E>{std::move(problem)}; }
inline Failed<Problem> fail(std::string text) { return Failed<Problem>{Problem{std::move(text)}}; }
inline Failed<Problem> fail(const char* text) { return Failed<Problem>{Problem{text}}; }

template <class T, class E = Problem> class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    template <class F> Result(Failed<F> failed) : v_(std::in_place_index<1>, E(std::move(failed.problem))) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& problem() const { return std::get<1>(v_); }

    friend bool operator==(const Result&, const Result&) = default;

private:
    std::variant<T, E> v_;
};

} // namespace pelorix
