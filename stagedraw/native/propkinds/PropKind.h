#pragma once
// One kind of prop beside the pet: how a record of it is built (from a model of the stage folder, in
// code, or around a loaded figure) and how it is posed from the frame's prop each frame. The props
// holder keeps the records and asks the kind of each; the catalogue names the kind for a kind name.
#include "draw/Node.h"
#include "draw/Painter.h"
#include "core/FrameDescription.h"
#include "model/GLTFModel.h"
#include "native/NativeFigure.h"
#include "props/StandIn.h"
#include "scene/NativeFalls.h"
#include "scene/NativeScreenNode.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

// One built prop. Its node hangs under the holder's root while the record lives.
struct BuiltProp {
    BuiltProp(std::string kind, std::string model, double height);
    std::string kind;
    std::string model;
    double height;
    std::unique_ptr<draw::Node> owned; // until the holder hangs it
    draw::Node* node = nullptr;
    std::map<std::string, draw::Node*> named;
    std::vector<std::shared_ptr<draw::Material>> materials;
    std::vector<draw::Node*> rungs;
    std::string laid;
    StandIn standIn;
    std::optional<double> moved;
    draw::Node* squash = nullptr;
    draw::Node* turn = nullptr;
    std::shared_ptr<NativeFigure> figure;
    std::string act;
    bool walking = false;
    std::string look;
    std::vector<std::shared_ptr<const draw::Image>> pictures;
    int beat = 0;
    std::shared_ptr<scene::NativeFalls> falls;
    std::shared_ptr<scene::NativeScreenNode> screen;
    draw::Node* pane = nullptr; // the television's glass, shown while its screen is off
    // What a model's scene held besides the parts shown, kept so that named nodes stay valid.
    std::unique_ptr<draw::Node> unshown;
};

// The pet's head and hips, scene x and y.
struct PetPoints {
    std::array<double, 2> head, hips;
};

namespace propkinds {

using Prop = FrameDescription::Prop;
using Numbers = FrameDescription::Numbers;

// What posing reads besides the prop itself.
struct Surroundings {
    double windowHeight = 0; // turns window y into scene y
    double now = 0;
    const std::optional<FrameDescription::Partner>* partner = nullptr;
    const std::function<std::optional<PetPoints>()>* petPoints = nullptr;
    draw::Canvas* canvas = nullptr;
};

class PropKind {
  public:
    enum class Source { model, code, figure };
    virtual ~PropKind() = default;
    virtual Source source() const = 0;
    // A record built in code from the frame's prop; kinds built otherwise give an empty record.
    virtual std::unique_ptr<BuiltProp> make(const std::string& kind, const Prop& prop) const;
    // A record built from a loaded model; only the kinds whose source is a model have one.
    virtual std::unique_ptr<BuiltProp> make(const std::string& kind, const std::string& path, const GLTFModel& model,
                                            double height) const;
    // Whether a prop of this kind is shown at all.
    virtual bool shows(const Prop&) const { return true; }
    virtual void pose(BuiltProp& built, const Prop& prop, const Surroundings& around) const = 0;
    // Whether the shown record moves by itself while its numbers stay the same.
    virtual bool lively(const BuiltProp& built, const Numbers& numbers) const;
};

// The kind of that name, or null for a kind no prop of the stage has.
const PropKind* kindNamed(std::string_view kind);
// The modelled furniture: what posing falls back on for a record of a kind no other entry takes.
const PropKind& furniture();

} // namespace propkinds
} // namespace pelorix
