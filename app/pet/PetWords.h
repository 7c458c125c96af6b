#pragma once
// The pet's own words and the labels it shows, in the user's language. The app's entry hands over
// the lookup; without one (as in the tests) they stay English.
#include <string>
#include <vector>

namespace pelorix::PetWords {

using Lookup = std::string (*)(const char* english);
void use(Lookup lookup);
// The English text's translation, "%1" to "%9" replaced by the arguments (which are never read as
// patterns).
std::string said(const char* english, const std::vector<std::string>& args = {});

} // namespace pelorix::PetWords
