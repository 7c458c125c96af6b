/*
 * Keeps the Together tab's two confirmations: one call opens a question, and its answer uses it
 * up, so a second yes counts for nothing.
 */
#include "settings/SettingsTogether.h"

namespace pelorix::Settings {

TogetherOffers togetherOffers(bool relay, const Together::Published& pub) {
    return {.pair = relay, .unpair = pub.paired, .send = relay};
}

void TogetherForm::askUnpair(const Together::Published& pub) {
    askUnpair_ = pub.paired;
}

bool TogetherForm::answerUnpair(bool yes) {
    const bool asked = askUnpair_;
    askUnpair_ = false;
    return asked && yes;
}

std::optional<bool> TogetherForm::flipMute(bool on, const Together::Published& pub) {
    // A flip drops an open question first, so after switching off again a late yes gives false.
    askMute_ = false;
    if (on && TogetherScreens::muteAsksFirst(pub)) {
        askMute_ = true;
        return std::nullopt;
    }
    return on;
}

bool TogetherForm::answerMute(bool yes) {
    const bool asked = askMute_;
    askMute_ = false;
    return asked && yes;
}

} // namespace pelorix::Settings
