/*
 * Checks how the limit on simultaneous handshakes adapts to the way they end. Quick ones raise it
 * up to the maximum given at construction, late or expired ones halve it, and settle brings unused
 * room down. Times are passed in, since one cut also covers the slow endings that soon follow it.
 */
#include "Admission.h"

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
    // Expiries share the stretch opened by the cut at 1000, so those up to 1799 change nothing.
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
    // Twice the 100 passed in is kept; passing 0 falls back to the starting limit, not to nothing.
    EXPECT_EQ(admission.atOnce(), 200);
    admission.settle(0);
    EXPECT_EQ(admission.atOnce(), Admission::startAtOnce);
}

} // namespace
} // namespace pelorix::relay
