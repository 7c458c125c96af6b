#include "scenes/ScriptText.h"

#include "platform/NumberText.h"

#include <cmath>

namespace pelorix::Brain::Scenes {

std::string toFixed2(double x) {
    if (!std::isfinite(x)) return jsNumberText(x);
    // The script prints negative zero without its sign.
    if (x == 0) return "0.00";
    const double a = std::fabs(x);
    const double d = 100 * a;
    // A decimal half that the double holds exactly would round to even; the script rounds it up.
    if (d - std::floor(d) == 0.5 && (std::floor(d) + 0.5) / 100 == a) x = std::copysign(std::ceil(d) / 100, x);
    return NumberText::fixedDecimals(x, 2);
}

} // namespace pelorix::Brain::Scenes
