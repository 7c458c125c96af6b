/*
 * Turns an English text into the chosen language's wording and fills in its arguments, through one
 * lookup pointer shared by the whole process.
 */
#include "pet/PetWords.h"

#include "platform/FillIn.h"

#include <atomic>

namespace pelorix::PetWords {
namespace {
std::atomic<Lookup> lookup{nullptr};
} // namespace

void use(Lookup chosen) {
    lookup = chosen;
}

std::string said(const char* english, const std::vector<std::string>& args) {
    // Loaded once, so the pointer tested is the pointer called.
    const Lookup find = lookup.load();
    const std::string pattern = find ? find(english) : std::string(english);
    return fillIn(pattern, args);
}

} // namespace pelorix::PetWords
