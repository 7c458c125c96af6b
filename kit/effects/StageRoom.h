#pragma once
// The effects room, a feature part of the stage: the pet window grows while particles fly out of the
// pet so that they are not cut off, follows a pet that walks out of it, and shrinks back a while
// after the last particle died. It keeps a course between rooms and how long each kind's particles
// live; the stage asks it at every burst, every frame and every placement, and asks the shell for the
// course's window instead of the pet's own while a room is open. It joins the stage's steps as one of
// its parts (core/StagePart.h).
#include "core/FrameDescription.h"
#include "core/Placement.h"
#include "core/StagePart.h"
#include "core/StageView.h"
#include "effects/Room.h"
#include "platform/Plane.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain {

struct StageRoom final : StagePart {
    using Point = Plane::Point;
    // How a particle kind moves, how long its births are spread (sky kinds), how many firework
    // centres it has, and the kind that bursts along with three or more of it.
    struct Kind {
        Room::ParticleMotion motion;
        double stagger = 0;
        double bloom = 0;
        std::optional<std::string_view> with;
    };
    static const std::map<std::string_view, Kind, std::less<>>& kinds();

    // What the room needs of the stage beyond its view.
    struct Facts {
        // The particle kinds the action catalogue lists, with their most particles.
        const std::map<std::string, double, std::less<>>* listed = nullptr;
        Placement::Size own;
        Point lastSize{0, 0};
        bool lowPower = false;
        bool flying = false;
        bool hunt = false;
    };

    // Where the room reads its facts as they stand and the effects of the frame so far.
    class Source {
      public:
        virtual Facts roomFacts() const = 0;
        virtual const std::vector<FrameDescription::Effect>& frameEffects() const = 0;

      protected:
        ~Source() = default;
    };

    // The stage's parts: the shell's "debug" switch of the room, the frame step that keeps the room
    // open while its effects show, a burst's room and the room given up.
    void readFrom(const Source& source) { source_ = &source; }
    void receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message,
                 Reply& reply) override;
    void step(const StageView& stage, Orders& orders, Step step, const Tick& tick) override;
    bool heed(const StageView& stage, Orders& orders, const AnyOrder& order) override;
    // An effect still alive keeps the room.
    bool holdsRoom(const StageView& stage) const override;
    // A placement moves the course on toward the pet's own shape.
    bool windowPlaced(const StageView& stage, const Placement::Size& own, double w, double h) override;

    Room::Course course;
    std::optional<double> quiet;
    bool off = false;
    std::map<std::string, double, std::less<>> liveUntil;

    // Each answers whether the course changed, so that the stage asks for its window again.
    bool burst(const StageView& stage, const Facts& facts, std::string_view name, double count, Point at);
    bool frame(const StageView& stage, const Facts& facts, const std::vector<FrameDescription::Effect>& effects);
    bool placed(const StageView& stage, const Facts& facts, double w, double h);
    bool debugSwitch(const StageView& stage, bool on);
    // The box sky particles are born in, relative to the drawn window's origin.
    struct Box {
        double left, right, top, bottom;
    };
    std::optional<Box> sky(const StageView& stage, const Facts& facts) const;
    // The window to ask for while a room is open.
    std::optional<Room::Rect> window() const { return course.rect(); }

    bool allowed(const StageView& stage, const Facts& facts) const;
    void particlesBurst(double now, std::string_view name, double count);
    bool particlesLive(double now, const Facts& facts, const std::vector<FrameDescription::Effect>& effects);

  private:
    const Source* source_ = nullptr;

    bool grows(const StageView& stage, const Facts& facts, std::string_view name, Point at);
    Room::Rect ownWindow(const StageView& stage, const Facts& facts) const;
    Room::Rect currentWindow(const StageView& stage, const Facts& facts) const;
};

} // namespace pelorix::Brain
