// The shipped pet's first words when it appears: a pet that was never away (a new one, or one just
// after Delete Everything) says no line of an absence; one back after a night away says one.
#include "StageSupport.h"

#include <gtest/gtest.h>

#include <set>

// A namespace of its own: the test program may be compiled as one source.
namespace pelorix::Brain::welcome_lines {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;

// The English lines that say the user was away.
const std::set<std::string> ofAnAbsence = {"You're back!", "I missed you!", "I waited all this time!",
                                            "Welcome back!", "You came back!"};

// The lines the shipped fox says in its first seconds on the desktop; `away`: the absence the shell
// tells before the pet shows (none: a pet with no time of its own yet).
std::vector<std::string> firstWords(std::uint32_t seed, const std::optional<std::string>& away) {
    auto setup = StageFolder::setup(StageFolder::onDisk(std::string(PELORIX_SOURCE_DIR) + "/resources/stage"), "fox",
                                    false, seeded(seed));
    if (!setup) {
        ADD_FAILURE() << setup.problem().text;
        return {};
    }
    setup->wall = [] { return 1.8e9; };
    auto stage = Stage::make(std::move(*setup));
    double t = 1;
    (void)stage->receive(init(), t);
    (void)stage->receive(world(), t);
    if (away) (void)stage->receive(M::Away{*away}, t);
    (void)stage->receive(state("idle"), t);
    std::vector<std::string> said;
    for (int i = 0; i < 300; ++i) {
        t += 1.0 / 30;
        if (const auto bubble = stage->frame(t, 1000.0 / 30).bubble; bubble && (said.empty() || said.back() != bubble->text))
            said.push_back(bubble->text);
    }
    return said;
}

TEST(StageWelcomeLines, APetThatWasNeverAwaySaysNoLineOfAnAbsence) {
    int spoken = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
        for (const std::string& line : firstWords(seed, std::nullopt)) {
            ++spoken;
            EXPECT_EQ(ofAnAbsence.count(line), 0u) << "seed " << seed << ": \"" << line << "\"";
        }
    EXPECT_GT(spoken, 0) << "the pet said nothing at all: the check saw no line";
}

TEST(StageWelcomeLines, APetBackAfterANightAwaySaysItMissedTheUser) {
    int ofAbsence = 0;
    for (std::uint32_t seed = 1; seed <= 10; ++seed)
        for (const std::string& line : firstWords(seed, std::string("overnight"))) ofAbsence += int(ofAnAbsence.count(line));
    EXPECT_GE(ofAbsence, 5) << "most welcomes after a night away say so";
}

} // namespace
} // namespace pelorix::Brain::welcome_lines
