/*
 * Keeps the friend's latest card and draws the figure from it. show is the one route to the stage
 * and to shownChanged; read and showAgain take it only while the session's mode is on.
 */
#include "together/PartnerFigure.h"

#include "together/TogetherSession.h"

#include "protocol/ShellText.h"
#include "storage/Profile.h"

#include <utility>

namespace pelorix {

void PartnerFigure::read(const PartnerMessage& message) {
    std::optional<std::pair<std::string, bool>> before;
    if (card_) before = std::make_pair(card_->character, card_->known);
    card_ = PartnerCard::read(message);
    if (session_.mode().isOn()) {
        // A card that differs only in other fields, such as the nickname, sends nothing to the
        // stage; a card missing before or after counts as a change.
        const bool same = before && card_ && before->first == card_->character &&
                          before->second == card_->known;
        if (!same) show(true);
    }
}

void PartnerFigure::showAgain() {
    if (session_.mode().isOn()) show(true);
}

void PartnerFigure::forget() { card_.reset(); }

void PartnerFigure::show(bool on) {
    const auto& card = card_;
    shown_ = on;
    const std::string character = card ? card->character : std::string(Profile::defaultCharacter);
    const bool known = card ? card->known : true;
    core_.toStage(ShellText::partner(on, character, known));
    if (shownChanged) shownChanged(on);
}

} // namespace pelorix
