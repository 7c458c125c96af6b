#pragma once
// The refusal of the actions and reactions files: one line naming every problem, and the problems.
#include <string>
#include <vector>

namespace pelorix::Brain::Reactions {

struct ReadError {
    std::string message;
    std::vector<std::string> problems;

    const std::string& description() const { return message; }
    friend bool operator==(const ReadError&, const ReadError&) = default;
};

} // namespace pelorix::Brain::Reactions
