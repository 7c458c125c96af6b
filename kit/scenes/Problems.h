#pragma once
// The refusal of a scenes file: one message naming every problem found.
#include <string>
#include <vector>

namespace pelorix::Brain::Scenes {

struct Problems {
    std::string message;

    // The problem sentences back out of the message: after the "scenes: " prefix, cut at every "; ";
    // a message without the prefix is one sentence.
    std::vector<std::string> problems() const;

    friend bool operator==(const Problems&, const Problems&) = default;
};

} // namespace pelorix::Brain::Scenes
