#include "together/PartnerFigure.h"

#include "together/Together.h"

#include <utility>

namespace pelorix {

void PartnerFigure::read(const PartnerMessage& message) {
    auto& pub = owner_.pub_;
    std::optional<std::pair<std::string, bool>> before;
    if (pub.card) before = std::make_pair(pub.card->character, pub.card->known);
    pub.card = PartnerCard::read(message);
    if (owner_.session_.mode().isOn()) {
        const bool same = before && pub.card && before->first == pub.card->character &&
                          before->second == pub.card->known;
        if (!same) show(true);
    }
}

void PartnerFigure::showAgain() {
    if (owner_.session_.mode().isOn()) show(true);
}

void PartnerFigure::forget() { owner_.pub_.card.reset(); }

void PartnerFigure::show(bool on) {
    const auto& card = owner_.pub_.card;
    shown_ = on;
    const std::string character = card ? card->character : std::string(Profile::defaultCharacter);
    const bool known = card ? card->known : true;
    owner_.toStage(ShellText::partner(on, character, known));
    if (shownChanged) shownChanged(on);
}

} // namespace pelorix
