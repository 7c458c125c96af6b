// The app model's choices for the pet: the stage hears of walking, pace and outfit only when they
// change, and all of them again when it says hello.
#include "pet/PetChoices.h"
#include "protocol/ShellText.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(PetChoices, ChangesAreToldOnceAndHelloTellsThemAll) {
    PetChoices choices;
    EXPECT_EQ(choices.setWanders(true), std::nullopt);
    EXPECT_EQ(choices.setWanders(false), ShellText::wander(false));
    EXPECT_EQ(choices.setWanders(false), std::nullopt);
    EXPECT_EQ(choices.setFastWalk(false), std::nullopt);
    EXPECT_EQ(choices.setFastWalk(true), ShellText::pace(true));
    EXPECT_EQ(choices.greeting(), (std::vector<std::string>{ShellText::wander(false), ShellText::pace(true)}));

    const std::vector<std::string> outfit{"scarf", "hat"};
    EXPECT_EQ(choices.setOutfit(outfit), ShellText::outfit(outfit));
    EXPECT_EQ(choices.setOutfit(outfit), std::nullopt);
    EXPECT_EQ(choices.greeting(), (std::vector<std::string>{ShellText::wander(false), ShellText::pace(true),
                                                           ShellText::outfit(outfit)}));
    // Taking everything off is a change the stage must hear of, though hello then says nothing of it.
    EXPECT_EQ(choices.setOutfit({}), ShellText::outfit(std::vector<std::string>{}));
    EXPECT_EQ(choices.greeting().size(), 2u);
}

} // namespace
} // namespace pelorix
