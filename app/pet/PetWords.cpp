#include "pet/PetWords.h"

#include <atomic>

namespace pelorix::PetWords {
namespace {
std::atomic<Lookup> lookup{nullptr};
} // namespace

void use(Lookup chosen) {
    lookup = chosen;
}

std::string said(const char* english, const std::vector<std::string>& args) {
    const Lookup find = lookup.load();
    const std::string pattern = find ? find(english) : std::string(english);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            if (const auto n = static_cast<std::size_t>(pattern[i + 1] - '1'); n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace pelorix::PetWords
