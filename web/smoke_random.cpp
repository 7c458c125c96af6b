// The web build's system random source draws from the browser's generator, not a fixed sequence.
#include "Smoke.h"
#include "protocol/Brain.h"

namespace {

void randomSource() {
    using namespace pelorix;
    const double a = Brain::system();
    const double b = Brain::system();
    smoke::check("system source in [0, 1)", a >= 0 && a < 1 && b >= 0 && b < 1);
    Brain::Seeded fixed(0);
    smoke::check("system source is no fixed sequence", a != b && a != fixed.next());
    smoke::check("system bits differ", Brain::systemBits() != Brain::systemBits());
}

const bool registered = pelorix::smoke::registerGroup("random", randomSource);

} // namespace
