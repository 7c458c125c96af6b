/*
 * Checks that fillIn puts each argument in by its number, never rereads inserted text, and leaves
 * a pattern without an argument alone.
 */
#include "platform/FillIn.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(FillIn, ArgumentsAreNeverReadAsPatterns) {
    EXPECT_EQ(fillIn("Day %1 with you", {"%2"}), "Day %2 with you");
    EXPECT_EQ(fillIn("%2, %1", {"a", "b"}), "b, a");
    EXPECT_EQ(fillIn("%1 and %3", {"a"}), "a and %3");
    EXPECT_EQ(fillIn("100%", {}), "100%");
    EXPECT_EQ(fillIn("%0 %", {"a"}), "%0 %");
}

} // namespace
} // namespace pelorix
