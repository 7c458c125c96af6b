#pragma once
// Two identities paired with each other, as the pairing room leaves them, for the tests of the
// paired link.
#include "pairing/Identity.h"
#include "pairing/PairRecord.h"

#include <cstdint>
#include <vector>

namespace pelorix::test {

struct PairFixture {
    Identity a = Identity::generate();
    Identity b = Identity::generate();
    std::vector<std::uint8_t> pair = std::vector<std::uint8_t>(16, 0x5A);

    PairRecord recordOfA() const { return PairRecord{pair, Wire::Role::a, b.sk(), b.dk()}; }
    PairRecord recordOfB() const { return PairRecord{pair, Wire::Role::b, a.sk(), a.dk()}; }
};

} // namespace pelorix::test
