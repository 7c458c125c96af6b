#pragma once
// The second figures beside the pet (the friend, the prey): records hung around a figure the holder
// loaded, stepped by the time since their last posing and shown at the prop's point.
#include "native/propkinds/PropParts.h"

namespace pelorix::propkinds {

class FigureProp : public PropKind {
  public:
    Source source() const override { return Source::figure; }
    void pose(BuiltProp& built, const Prop& prop, const Surroundings& around) const final;
    bool lively(const BuiltProp& built, const Numbers&) const final { return built.figure != nullptr; }

  protected:
    // What the kind's own acting leaves for the figure's showing.
    struct Shown {
        float scale = 1;
        double shown = 1;
        double z = 0;
    };
    virtual void act(BuiltProp& built, NativeFigure& figure, const Posing& posing, Shown& shown) const = 0;
};

} // namespace pelorix::propkinds
