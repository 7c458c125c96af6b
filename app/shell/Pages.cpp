/*
 * Works out the splash's motion and the texts of the Welcome and delete pages from plain values,
 * with no state between calls. The Welcome texts pass through `put`, which translates and then
 * fills in the one argument. The delete texts are returned in English, for the caller to
 * translate.
 */
#include "shell/Pages.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <numbers>

namespace pelorix {

double SplashLook::breath(double t, bool reduceMotion) {
    if (reduceMotion || !std::isfinite(t)) return 1;
    // A sine around 1: at 0.65 s, a quarter of the period, the scale is 1.022, at 1.3 s it is 1
    // again and at 1.95 s it is 0.978.
    return 1 + 0.022 * std::sin(t * 2 * std::numbers::pi / 2.6);
}

double SplashLook::fill(double t) {
    // Clamping would let a NaN through and turn infinity into a full bar, so both are caught
    // first. Otherwise 1.5 s gives 0.5, and a negative time gives 0.
    if (!std::isfinite(t)) return 0;
    return std::clamp(t / 3, 0.0, 1.0);
}

namespace {

std::string put(const WelcomeTexts::Lookup& lookup, const char* english, const std::string& arg = {}) {
    std::string text = lookup ? lookup(english) : std::string(english);
    // Replaces the first "%1" only, after translation; a text without the marker comes back
    // unchanged, and the argument is then ignored.
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, arg);
    return text;
}

} // namespace

std::vector<std::string> WelcomeTexts::never(const Build& build, const Lookup& lookup) {
    std::vector<std::string> out{put(lookup, words("It never reads your keyboard, your screen, your clipboard or your files.")),
                                 put(lookup, words("It never takes a click outside its own body.")),
                                 put(lookup, words("It never asks for a permission unless you turn on notifications."))};
    const std::string host = build.updateHost.value_or(std::string());
    // The case with both servers must be tested first, or the relay's own branch would take it and
    // leave out the update check. Exactly one branch runs, so the list has four sentences. The
    // host is put in only where `updateHost` is set, so the empty fallback above is never shown.
    if (build.relay && build.updateHost)
        out.push_back(put(lookup,
            words("Up to three times a day the relay is asked for the weather where you are, and once a day it gets a "
                  "usage report: settings and counts, no name or address. Once a day the app also asks %1 whether a "
                  "newer version is out. You can turn the report and the update check off on the About page of "
                  "Settings, which also links to the privacy policy. Nothing else leaves this computer unless you "
                  "pair with a friend."),
            host));
    else if (build.relay)
        out.push_back(put(lookup,
            words("Up to three times a day the relay is asked for the weather where you are, and once a day it gets a "
                  "usage report: settings and counts, no name or address. You can turn the report off on the About "
                  "page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless "
                  "you pair with a friend.")));
    else if (build.updateHost)
        out.push_back(put(lookup,
            words("Once a day the app asks %1 whether a newer version is out. You can turn the update check off on the "
                  "About page of Settings, which also links to the privacy policy. Nothing else leaves this computer."),
            host));
    else
        out.push_back(put(lookup, words("Nothing leaves this computer: this copy asks no server for anything.")));
    return out;
}

std::optional<std::string> WelcomeTexts::bedtimeNote(const Profile& profile, std::optional<int> hour,
                                                     const Lookup& lookup) {
    // The hour is tested before it is dereferenced; an unknown hour gives no note, just as a
    // bedtime that is off or an hour outside it does.
    if (!hour || !profile.bedtimeOn || !profile.bedtimeHours.contains(*hour)) return std::nullopt;
    std::string runs;
    for (const auto& run : profile.bedtimeHours.ranges()) {
        char buffer[32];
        // The remainder keeps a run that reaches midnight or passes it on the clock: an end of 24
        // prints as 00:00, and a run from 22 to 30 as 22:00–06:00. With two-digit hours that is 13
        // bytes in UTF-8, the dash taking three, so the buffer has room to spare.
        std::snprintf(buffer, sizeof buffer, "%02d:00\u2013%02d:00", run.start % 24, run.end % 24);
        if (!runs.empty()) runs += ", ";
        runs += buffer;
    }
    // The note lists all of the bedtime's runs, not only the one that holds the current hour.
    return put(lookup, words("It is your pet's bedtime (%1), so it soon goes to sleep. A click on it wakes it."), runs);
}

std::string DeleteTexts::outcome(const std::vector<std::string>& left) {
    // Uses the same test as `footnote`, so the heading for a partial delete goes with a footnote
    // and the other heading with none.
    return left.empty() ? words("Everything was deleted.")
                        : words("Some of it could not be deleted.");
}

std::optional<std::string> DeleteTexts::footnote(const std::vector<std::string>& left) {
    if (left.empty()) return std::nullopt;
    std::string out;
    for (const auto& item : left) {
        // The separator goes before each item but the first, so two items read "a, b"; the items
        // are joined as given, without translation.
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

} // namespace pelorix
