#pragma once
// Two tiny click-through panels riding on the pet window for the paired friend: the status mark in
// its top right corner (the friend is here or asleep, a pairing code or a request to play waits) and
// a caption across its upper part, shown for three seconds when the friend does something to the
// pet. Plain C++ over the desktop's mark panels; names are shown as plain text.
//
// Main-thread only. The label's timer holds the mark weakly.
#include "pet/PetDesktop.h"
#include "storage/Profile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelorix {

class PetMark {
  public:
    // The friend's presence as the Together mode shows it.
    enum class Shown { here, asleep, offline, unknown, cannotReach };

    static constexpr double side = 18;
    static constexpr double inset = 4;
    static constexpr double widest = 260;
    static constexpr double labelSeconds = 3;

    explicit PetMark(PetDesktop& desktop);
    ~PetMark();
    PetMark(const PetMark&) = delete;
    PetMark& operator=(const PetMark&) = delete;

    // The symbol the status mark shows; absent: no mark.
    static std::optional<MarkSymbol> symbol(const std::optional<Shown>& shown, bool waiting, bool askedNow);
    static std::string caption(const std::string& name, const std::string& gesture);
    // The accent's display colour, 0xRRGGBB.
    static std::uint32_t color(Accent accent);

    // Rides on this pet window from now on (the label follows on its next showing).
    void attach(PetPanel* parent);
    // The pet window moved, was shown or hidden: the mark follows.
    void update();
    void felt(const std::string& name, const std::string& gesture, Accent accent);

    std::optional<Shown> shown;
    bool waiting = false;
    bool askedNow = false;
    // Where the status mark sits, in the pet window's points (y downward): the top of the head it
    // stands over, the friend's pet's when it is drawn beside the pet. Absent: the window's corner.
    std::function<std::optional<WorldPoint>()> over;
    static constexpr double above = 6;

    MarkPanel* mark() const { return mark_.get(); }
    MarkPanel* label() const { return label_.get(); }

  private:
    void showLabel(const std::string& text, std::uint32_t color);
    void hideLabel();

    PetDesktop& desktop_;
    PetPanel* parent_ = nullptr;
    std::unique_ptr<MarkPanel> mark_;
    std::unique_ptr<MarkPanel> label_;
    int labelShowing_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pelorix
