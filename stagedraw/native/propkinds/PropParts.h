#pragma once
// The small steps the prop kinds share when they build and pose their records.
#include "core/FrameDescription.h"
#include "draw/Node.h"
#include "native/propkinds/PropKind.h"
#include "props/Primitives.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace pelorix::propkinds {

std::optional<double> number(const Numbers& numbers, const char* key);
// 0 unless above 0, at most 1; a value that is no number counts as not above 0.
double clamped(double v);
// Scene lengths are points of a window: anything past the largest display comes from a fault.
float bounded(double v);
Quatf euler(double x, double y, double z);
// A share of a prop's height: 1 for a record of no height.
float ratio(double height, double built);
void walk(draw::Node& node, const std::function<void(draw::Node&)>& visit);
std::shared_ptr<draw::Material> lit(std::uint32_t rgb);
std::unique_ptr<draw::Node> shapeNode(Primitives::Shape shape, std::shared_ptr<draw::Material> material,
                                      Vec3f at = {0, 0, 0});
// A loaded model's material as props show it: matte, or unlit for the glowing parts.
std::shared_ptr<draw::Material> stageMaterial(const draw::Material& source);

// The posing steps most kinds take: the prop's numbers, its height's share of the record's, and its
// place in the scene.
struct Posing {
    Posing(BuiltProp& built, const Prop& prop, const Surroundings& around);
    std::optional<double> num(const char* key) const { return number(numbers, key); }
    // Puts the record at the prop's point, `z` before the stage.
    void place(double z) const;
    // Sets every material's transparency.
    void fade(double a) const;
    BuiltProp& built;
    const Prop& prop;
    const Surroundings& around;
    const Numbers numbers;
    draw::Node& node;
    const float share;
    const double H;
};

} // namespace pelorix::propkinds

namespace pelorix::propkinds {

// The catalogue's entries, one file each.
const PropKind& ladderProp();
const PropKind& ballProp();
const PropKind& standInProp();
const PropKind& fieldProp();
const PropKind& bugProp();
const PropKind& rockProp();
const PropKind& picnicProp();
const PropKind& fallsProp();
const PropKind& friendProp();
const PropKind& preyProp();
const PropKind& furnitureProp();

} // namespace pelorix::propkinds
