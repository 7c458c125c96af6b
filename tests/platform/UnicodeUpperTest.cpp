#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(UnicodeUpper, FullCaseMappingWithoutLocale) {
    EXPECT_EQ(Unicode::upper("stra\u00DFe"), "STRASSE");
    EXPECT_EQ(Unicode::upper("\uFB01x"), "FIX");
    EXPECT_EQ(Unicode::upper("istanbul"), "ISTANBUL"); // never the Turkish dotted capital
    EXPECT_EQ(Unicode::upper("abc-12 z"), "ABC-12 Z");
}

} // namespace
} // namespace pelorix
