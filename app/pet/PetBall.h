#pragma once
// The stage's ball on the desktop: its own small panel over the ball, drawn by its look, which takes
// clicks only where the ball is or while it is pressed. It owns the panel and hears of its presses
// through `onButton`.
#include "pet/BallLook.h"
#include "pet/PetDesktop.h"
#include "protocol/StagePayloads.h"
#include "protocol/World.h"

#include <functional>
#include <memory>
#include <optional>

namespace pelorix {

class PetBall final {
  public:
    PetBall(PetDesktop& desktop, bool takesClicks) : desktop_(desktop), takesClicks_(takesClicks) {}
    PetBall(const PetBall&) = delete;
    PetBall& operator=(const PetBall&) = delete;

    // A press (true) or release (false) on the ball's panel.
    std::function<void(bool down)> onButton;

    // A ball the pet's panel cannot show: none, off, without a size or with a place that is no number.
    static bool hides(const std::optional<StageBall>& ball, bool petVisible);
    // Forgets the ball; answers whether there was one.
    bool forget();
    // Closes the panel of a forgotten ball.
    void close();
    // Places and draws the ball on its panel, made at `alpha` the first time; answers whether it just
    // appeared.
    bool show(const StageBall& ball, double alpha);
    // Whether its panel takes clicks with the pointer at p.
    void lease(WorldPoint p);
    // Answers whether the press or release changes the ball's press.
    bool press(bool down);

    // The panel's frame while it shows the ball.
    std::optional<WorldRect> frame() const;
    const std::optional<StageBall>& ball() const { return ball_; }
    bool pressed() const { return pressed_; }
    bool taking() const { return taking_; }
    PetPanel* panel() const { return panel_.get(); }
    const BallLook& look() const { return look_; }

  private:
    void take(bool taking);

    PetDesktop& desktop_;
    bool takesClicks_;
    std::unique_ptr<PetPanel> panel_;
    std::optional<StageBall> ball_;
    BallLook look_;
    bool pressed_ = false;
    bool taking_ = false;
};

} // namespace pelorix
