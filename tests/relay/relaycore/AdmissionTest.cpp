#include "relaycore/Admission.h"

#include <gtest/gtest.h>

namespace pelorix::relay {
namespace {

TEST(Admission, GrowsWhileHandshakesEndInGoodTimeUpToTheMost) {
    Admission admission(100, 10000);
    EXPECT_EQ(admission.atOnce(), Admission::startAtOnce);
    for (int i = 0; i < 1000; ++i) admission.done(5, i);
    EXPECT_EQ(admission.atOnce(), 100);
}

TEST(Admission, AHandshakeNearItsDeadlineHalvesOncePerSlowStretch) {
    Admission admission(1024, 10000);
    for (int i = 0; i < 500; ++i) admission.done(5, 0);
    const int before = admission.atOnce();
    // A whole crowd begun together ends late together: one cut, not one per handshake.
    for (int i = 0; i < 300; ++i) admission.done(3000, 1000 + i);
    EXPECT_EQ(admission.atOnce(), before / 2);
    for (int i = 0; i < 300; ++i) admission.expired(1500 + i);
    EXPECT_EQ(admission.atOnce(), before / 2);
    // Still late a stretch later: cut again.
    admission.expired(1000 + 2500);
    EXPECT_EQ(admission.atOnce(), before / 4);
}

TEST(Admission, NeverCutBelowAFewAtOnce) {
    Admission admission(1024, 10000);
    for (int i = 0; i < 50; ++i) admission.expired(i * 10000);
    EXPECT_EQ(admission.atOnce(), Admission::fewestAtOnce);
    admission.done(5, 500000);
    EXPECT_EQ(admission.atOnce(), Admission::fewestAtOnce + 1);
}

TEST(Admission, RoomAQuietRelayNeverUsedIsGivenUp) {
    Admission admission(1024, 10000);
    for (int i = 0; i < 2000; ++i) admission.done(5, 0);
    ASSERT_EQ(admission.atOnce(), 1024);
    admission.settle(100);
    EXPECT_EQ(admission.atOnce(), 200);
    admission.settle(0);
    EXPECT_EQ(admission.atOnce(), Admission::startAtOnce);
}

// Connections of an address that holds its whole share run late or out of time by its own doing
// (they never send their hello): however many, they neither shrink the number at once nor make
// the share of the other addresses smaller; their own quick handshakes still count.
TEST(Admission, TheLatenessOfAnAddressHoldingItsShareNeverShrinksIt) {
    Admission admission(1024, 10000);
    const int before = admission.atOnce();
    EXPECT_EQ(admission.share(), before / Admission::sharePart);
    for (int i = 0; i < 50; ++i) {
        admission.expired(i * 10000, true);
        admission.done(9000, i * 10000 + 5000, true);
    }
    EXPECT_EQ(admission.atOnce(), before);
    admission.done(5, 600000, true);
    EXPECT_EQ(admission.atOnce(), before + 1);
}

} // namespace
} // namespace pelorix::relay
