// Upper-casing in the script engine is full Unicode casing, as ICU's is natively.
#include "Smoke.h"
#include "platform/Unicode.h"

namespace {

void upperCase() {
    using pelorix::Unicode::upper;
    pelorix::smoke::check("upper-sharp-s", upper("stra\u00DFe") == "STRASSE");
    pelorix::smoke::check("upper-ligature", upper("\uFB01x") == "FIX");
    pelorix::smoke::check("upper-ascii", upper("abc-12 z") == "ABC-12 Z");
}

const bool registered = pelorix::smoke::registerGroup("unicode", upperCase);

} // namespace
