#pragma once
// Random sources for the effect tests: one answering a fixed number, and one that also counts how
// many numbers were drawn from it (draws are part of what the simulations promise).
#include "protocol/Brain.h"

#include <memory>

namespace pelorix::testing {

inline Brain::Random constant(double v) {
    return [v] { return v; };
}

struct Counted {
    std::shared_ptr<int> draws = std::make_shared<int>(0);
    Brain::Random source(double v = 0.5) const {
        auto d = draws;
        return [d, v] {
            ++*d;
            return v;
        };
    }
};

} // namespace pelorix::testing
