#include "shell/Pages.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix {

double SplashLook::breath(double t, bool reduceMotion) {
    if (reduceMotion || !std::isfinite(t)) return 1;
    return 1 + 0.022 * std::sin(t * 2 * std::numbers::pi / 2.6);
}

double SplashLook::fill(double t) {
    if (!std::isfinite(t)) return 0;
    return std::clamp(t / 3, 0.0, 1.0);
}

std::array<std::string, 4> WelcomeTexts::never(const std::string& updateHost) {
    return {"It never reads your keyboard, your screen, your clipboard or your files.",
            "It never takes a click outside its own body.",
            "It never asks for a permission unless you turn on notifications.",
            "Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage "
            "report: settings and counts, no name or address. Once a day the app also asks " +
                updateHost +
                " whether a newer version is out. You can turn the report and the update check off under About in the "
                "settings, which the tray item's menu opens and which link to the privacy policy. Nothing else leaves "
                "this computer unless you pair with a friend."};
}

std::string DeleteTexts::outcome(const std::vector<std::string>& left) {
    return left.empty() ? words("Everything was deleted.")
                        : words("Some of it could not be deleted.");
}

std::optional<std::string> DeleteTexts::footnote(const std::vector<std::string>& left) {
    if (left.empty()) return std::nullopt;
    std::string out;
    for (const auto& item : left) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

} // namespace pelorix
