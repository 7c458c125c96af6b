#pragma once
// The friend's pet beside one's own, as the Together controller shows it: the card the friend sent
// (nickname, pet, character, accent), and the friend's figure on the stage while Together mode is
// on, drawn from the card's character (the default character before a card came). The screens
// read the card from here.
//
// Owned by Together and reached through `Together::figure()`. Main-thread only.
#include "together/PartnerCard.h"
#include "together/TogetherCore.h"

#include <functional>
#include <optional>

namespace pelorix {

class TogetherSession;

class PartnerFigure {
  public:
    PartnerFigure(TogetherCore& core, TogetherSession& session) : core_(core), session_(session) {}
    PartnerFigure(const PartnerFigure&) = delete;
    PartnerFigure& operator=(const PartnerFigure&) = delete;

    // Told each time the figure is shown or taken away; installed by the app model for the pet.
    std::function<void(bool)> shownChanged;

    // Whether the friend's figure stands beside the pet now.
    bool shown() const { return shown_; }
    // The friend's card, once one came.
    const std::optional<PartnerCard>& card() const { return card_; }

    // ---- What the session and the controller ask of the figure ----
    void show(bool on);
    // The friend's card arrived: a figure on the stage changes with it.
    void read(const PartnerMessage& message);
    // The stage was made again: a figure that stood there comes back.
    void showAgain();
    // Unpaired or deleted: nothing is known of the friend's pet.
    void forget();

  private:
    TogetherCore& core_;
    TogetherSession& session_;
    bool shown_ = false;
    std::optional<PartnerCard> card_;
};

} // namespace pelorix
