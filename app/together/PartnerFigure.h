#pragma once
// The friend's pet beside one's own, as the Together controller shows it: the card the friend sent
// (nickname, pet, character, accent), and the friend's figure on the stage while Together mode is
// on, drawn from the card's character (the default character before a card came). The card is
// published in the controller's view for the screens.
//
// Owned by Together and reached through `Together::figure()`. Main-thread only.
#include "together/PartnerCard.h"

#include <functional>

namespace pelorix {

class Together;

class PartnerFigure {
  public:
    explicit PartnerFigure(Together& owner) : owner_(owner) {}
    PartnerFigure(const PartnerFigure&) = delete;
    PartnerFigure& operator=(const PartnerFigure&) = delete;

    // Told each time the figure is shown or taken away; installed by the app model for the pet.
    std::function<void(bool)> shownChanged;

    // Whether the friend's figure stands beside the pet now.
    bool shown() const { return shown_; }

  private:
    friend class Together;
    friend class TogetherSession;

    void show(bool on);
    // The friend's card arrived: a figure on the stage changes with it.
    void read(const PartnerMessage& message);
    // The stage was made again: a figure that stood there comes back.
    void showAgain();
    // Unpaired or deleted: nothing is known of the friend's pet.
    void forget();

    Together& owner_;
    bool shown_ = false;
};

} // namespace pelorix
