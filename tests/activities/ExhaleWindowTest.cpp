// The sleeping breath's smoke shows from 0.3 to 0.55 of each 5.5 s breath, for any clock.
#include "activities/StageChores.h"

#include <gtest/gtest.h>

namespace pelorix::Brain {
namespace {

TEST(ExhaleWindow, OpensAtThreeTenthsAndClosesBeforeFiftyFiveHundredths) {
    using Activity::Nap::exhaling;
    struct Case {
        double share; // of the breath
        bool out;
    };
    for (const Case& c : {Case{0.29, false}, Case{0.301, true}, Case{0.4, true}, Case{0.549, true},
                          Case{0.551, false}, Case{0.9, false}})
        for (double breaths : {0.0, 3.0, -2.0}) {
            const double t = (breaths + c.share) * 5.5;
            EXPECT_EQ(exhaling(t), c.out) << c.share << " of breath " << breaths;
        }
}

} // namespace
} // namespace pelorix::Brain
