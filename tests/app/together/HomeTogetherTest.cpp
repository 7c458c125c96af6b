// The Home card's gifts strip, from the controller's published state and the send form's own state.
#include "pairing/KeptSeal.h"
#include "pairing/RelayMessage.h"
#include "together/views/HomeTogether.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace H = HomeTogether;

namespace striptest {

// An outbox holding `count` sealed posts, as the relay client makes them.
inline Outbox outboxOf(int count) {
    // Each add is expected to succeed, so a refused post shows up here and not as a puzzling count
    // in the test that asked for the box.
    Outbox box;
    for (int i = 0; i < count; ++i) {
        // The fill value i sets the items apart. Bytes 0 and 1 are then overwritten with the same
        // values in each item, so posts 0 and 1 differ from byte 2 on.
        std::vector<std::uint8_t> item(178, static_cast<std::uint8_t>(i));
        item[0] = 1;
        item[1] = 4;
        EXPECT_TRUE(box.add(KeptSeal::id(item), RelayMessage::make("post", {{"item", item}})->text(),
                            Keepsake::Kind::gift, 100 + i));
    }
    return box;
}

} // namespace striptest

TEST(HomeTogetherStrip, SendWaitsForALinkThatTakesPostsAndRoomInTheOutbox) {
    struct Case {
        bool paired, canPost;
        int queued;
        bool enabled;
    };
    // Seven queued posts still leave Send on and the eighth turns it off. The last two rows keep
    // the outbox empty and clear one flag each, so only that flag can be the cause.
    const Case cases[] = {
        {true, true, 0, true},  {true, true, 7, true},   {true, true, 8, false},
        {true, false, 0, false}, {false, true, 0, false},
    };
    for (const auto& c : cases) {
        Together::Published pub;
        pub.paired = c.paired;
        pub.canPost = c.canPost;
        pub.outbox = Together::OutboxShown::of(striptest::outboxOf(c.queued));
        // Stops the test if the box holds another number of posts than the row asks for, since the
        // answer below would then belong to a different case.
        ASSERT_EQ(pub.outbox.entries.size(), static_cast<std::size_t>(c.queued));
        // Names the failing row, as in "truetrue8" for the third one.
        SCOPED_TRACE(::testing::Message() << c.paired << c.canPost << c.queued);
        EXPECT_EQ(H::strip(pub, TogetherScreens::Composer{}).sendEnabled, c.enabled);
    }
}

TEST(HomeTogetherStrip, ChoicesNameTheGiftsThenTheLetterAndMarkTheChosenOne) {
    Together::Published pub;
    TogetherScreens::Composer composer;
    // A snapshot of the untouched form: the later choices and the note do not alter it, so the
    // checks on `shown` further down still speak of the starting state.
    auto shown = H::strip(pub, composer);
    EXPECT_EQ(shown.choices, (std::vector<H::Strip::Choice>{{"yarn", "Yarn"}, {"rose", "Rose"}, {"letter", "Letter"}}));
    EXPECT_EQ(shown.chosen, 0);
    composer.choose("letter");
    // `chosen` is an index into `choices`: yarn 0, rose 1, letter 2.
    EXPECT_EQ(H::strip(pub, composer).chosen, 2);
    composer.choose("kite");
    EXPECT_EQ(H::strip(pub, composer).chosen, -1) << "a choice the form does not offer marks none";
    EXPECT_FALSE(shown.holdsOne);
    EXPECT_FALSE(shown.sentence);
    pub.sentNote = Together::SentNote{.kind = Together::SentNote::Kind::notMade};
    EXPECT_EQ(H::strip(pub, composer).sentence, "Not sent now. Check that Multiplayer is on.");
}

} // namespace pelorix
