/*
 * Stands in for both the stage's view and its orders, so one object can serve a part that reads
 * the stage and gives it orders. Orders are recorded and answered by the test's switches but
 * change nothing shown: the pet does not move and the clock stands still. A test sets the public
 * fields first, runs its part, then looks through the recorded orders.
 */
#pragma once
// A stage made up for the tests of one part on its own: it shows a standing pet, keeps every order it
// is given and answers each as told, and shows the facts the test sets.
#include "StageSupport.h"

#include "character/Body.h"
#include "core/Orders.h"
#include "core/StageView.h"

#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix::Brain {

class FakeStage final : public StageView, public Orders {
  public:
    explicit FakeStage(Body body) : body_(std::move(body)) {
        const WorldDisplay screen = testing::display(0, 0, 1440, 900);
        walker_ = Placement::Walker::make(std::span(&screen, 1), 800, 900, -1, 140, 100, true);
    }

    std::vector<AnyOrder> given;
    // By default a walk is taken and a launch is refused; a test flips these to try the other way.
    bool walkerTakes = true;
    bool launchTakes = false;
    std::optional<Room> room;
    Occupancy occupied;

    Answer apply(AnyOrder order) override {
        Answer answer;
        if (std::holds_alternative<Order::Walk>(order) && walkerTakes) answer.event = Placement::Walker::Event::walk;
        if (std::holds_alternative<Order::Launch>(order) && launchTakes) answer.event = Placement::Walker::Event::fall;
        // A clip answers with a length of one second but sets no event, so its answer still says
        // it was not taken.
        if (std::holds_alternative<Order::Clip>(order)) answer.seconds = 1;
        answer.taken = answer.event.has_value();
        // Refused orders are kept too, in the order given; the move comes last because the checks
        // above still read the order.
        given.push_back(std::move(order));
        return answer;
    }
    // Counts the orders of one kind given so far, whether taken or not.
    template <class O> int count() const {
        int n = 0;
        for (const auto& o : given) n += std::holds_alternative<O>(o) ? 1 : 0;
        return n;
    }

    // Time never passes here, so a part that waits on this clock sees no delay run out.
    double now() const override { return 10; }
    double wall() const override { return 1.8e9; }
    const std::optional<Placement::Walker>& walker() const override { return walker_; }
    const Body& body() const override { return body_; }
    const Occupancy& occupancy() const override { return occupied; }
    std::optional<PetState> state() const override { return PetState::idle; }
    std::optional<RunMode> mode() const override { return RunMode::show; }
    const std::optional<Bridge::ShellMessage::Init>& initial() const override { return initial_; }
    bool reducedMotion() const override { return false; }
    std::string_view clipName(std::string_view) const override { return {}; }
    std::optional<Placement::Drawn> drawnNow() const override { return std::nullopt; }
    const Placement::Size& size() const override { return size_; }
    double shownHeight() const override { return 140; }
    std::optional<Head> drawnHead() const override { return head; }
    std::optional<Head> head;
    const WorldRect& windowRect() const override { return rect_; }
    const std::optional<Placement::Window>& asked() const override { return asked_; }
    std::optional<Room> knockRoom() const override { return room; }
    // What the other parts show, as the test sets it.
    StageFacts shown;
    StageFacts facts() const override { return shown; }

  private:
    std::optional<Placement::Walker> walker_;
    Body body_;
    std::optional<Bridge::ShellMessage::Init> initial_;
    // Made from the same height, 140, that shownHeight gives; the two must change together.
    Placement::Size size_ = Placement::windowSize(140, 1);
    WorldRect rect_{0, 0, 0, 0};
    std::optional<Placement::Window> asked_;
};

} // namespace pelorix::Brain
