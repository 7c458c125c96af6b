#pragma once
// What one step of an activity's run gives: the frame to draw, and the sounds and the moments that
// fell due in the step, in order.
#include <string>
#include <vector>

namespace pelorix::Brain {

template <class Frame> struct RunStep {
    Frame frame;
    std::vector<std::string> sounds;
    std::vector<std::string> moments;
    friend bool operator==(const RunStep&, const RunStep&) = default;
};

} // namespace pelorix::Brain
