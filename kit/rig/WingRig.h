#pragma once
// Procedural wings for characters whose single skinned body mesh has wing geometry behind the back
// but no wing bones (humanoid rigs with "mixamorig" bone names). build() finds that geometry, adds two
// chains of three joints (one per side) hanging from the chest bone ("mixamorigSpine2"), moves the
// wing vertices' skin weights onto them and records which vertices belong to the wings. fitTuck() then
// fits the folded pose for lying on the belly to the character. All pure functions; nothing is kept.
//
// How a scene uses a Built: under the chest bone's node, for each chain in order, three nested joint
// nodes (the first a child of the chest) placed at the chain's `offsets`; the skin's joint list grows by
// the chains' joints (skin joints first, then three per chain, in chain order: the numbering written
// into `joints`) with the chains' `inverseBind` matrices; the body mesh is drawn with `joints` and
// `weights` instead of the primitive's own. Each frame joint node i turns by Wings::turn() of chain
// i / 3's `yaw` and `lift` axes with the angles of joint i mod 3 (see Wings).
//
// Both build() and fitTuck() are slow enough to belong on a loading task (fitTuck() tries 377 poses).
#include "model/GLTFModel.h"
#include "model/Math.h"
#include "rig/Procedural.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::WingRig {

// Of the search and the build, as shares of the body height H (Found::height) where they are lengths.
inline constexpr double side = 0.04;      // distance from the mid-plane at which a vertex is fully wing
inline constexpr double centre = 0.03;    // half width of the central strip that measures the back
inline constexpr double band = 0.02;      // height of one band of the back profile
inline constexpr int window = 3;          // bands on each side of a height that the profile looks at
inline constexpr double blend = 0.02;     // width of the soft edges of the wing share
inline constexpr double margin = 0.005;   // distance behind the back where the wing share starts
inline constexpr double least = 0.005;    // least share of all vertices that must be wing core vertices
inline constexpr double rootShare = 0.08; // share of a wing's core, nearest the mid-plane, forming its root
inline constexpr std::array<double, 3> jointsAlong{0, 0.45, 0.8}; // joint places, shares of the length
// Spans along a wing over which skin weight passes from joint 0 to 1 and from joint 1 to 2.
inline constexpr std::array<std::pair<double, double>, 2> handover{{{0.3, 0.6}, {0.65, 0.95}}};

// Of the tuck fit.
inline constexpr std::pair<double, double> fitOpen{-0.3, 1.5};  // radians searched for `open`
inline constexpr std::pair<double, double> fitRaise{-3.0, 1.2}; // radians searched for `raise`
inline constexpr double fitStep = 0.15;
inline constexpr std::size_t fitPoints = 400;   // wing vertices sampled per candidate, about
inline constexpr std::size_t sinkPoints = 3000; // body vertices sampled for the floor, about

// One wing as found, in the mesh's bind space.
struct Wing {
    int side = 1;                  // the sign of the side along `lateral`
    std::array<Vec3d, 3> joints{}; // joint places
    Vec3d along;                   // unit: from the wing's root toward its bulk
    Vec3d out;                     // unit: the wing plane's normal, turned toward the wing's side
    double length = 0;             // the farthest reach of the core from the root along `along`
    friend bool operator==(const Wing&, const Wing&) = default;
};

struct Found {
    double height = 0;          // H: twice the distance from the hips to the head
    Vec3d up, fwd, lateral;     // the body's frame, unit vectors
    std::vector<float> share;   // per vertex, how much it belongs to a wing (0 to 1)
    std::vector<Wing> wings;    // one or two, side +1 first
    friend bool operator==(const Found&, const Found&) = default;
};

// The procedural joints of one wing.
struct Chain {
    int side = 1;
    std::array<Vec3f, 3> offsets{};    // each joint's translation in its parent's frame (joint 0's: the chest)
    std::array<Mat4f, 3> inverseBind{};
    Vec3d yaw, lift;                   // the joints' two turn axes, in the chest bone's local frame
    friend bool operator==(const Chain&, const Chain&) = default;
};

struct Built {
    std::size_t chest = 0;             // node of "mixamorigSpine2"
    std::vector<Chain> chains;         // in the order of found.wings
    std::vector<std::uint16_t> joints; // four per vertex after re-skinning
    std::vector<float> weights;        // four per vertex after re-skinning
    std::size_t moved = 0;             // vertices re-skinned
    Found found;
    friend bool operator==(const Built&, const Built&) = default;
};

// Absent for a model without exactly one skinned mesh node with one primitive holding joints and
// weights (four per vertex, every joint one of the skin's), without a "mixamorigSpine2" joint, with an
// inverse bind matrix that cannot be inverted or a position that is no number, or when find() finds
// nothing: the character then simply has no wings.
std::optional<Built> build(const GLTFModel& model);

// The wing search on one mesh: vertex positions, each vertex's leading skin joint, the skin joints to
// leave out of the search, and the bind position of a bone by its name without the rig prefix. Absent
// when a bone it needs is missing, when the body has no height or no frame, when too few vertices are
// wing, or when a wing has no length.
std::optional<Found> find(std::size_t count, const std::function<Vec3d(std::size_t)>& position,
                          const std::function<std::size_t(std::size_t)>& lead,
                          const std::set<std::size_t>& skip,
                          const std::function<std::optional<Vec3d>(std::string_view)>& at);

// How a point's weight is shared by a chain's three joints.
std::array<double, 3> chainWeights(Vec3d p, const Wing& wing);
// A vertex's influences (skin joint, weight) mixed with the chain's joints by the wing share t: at most
// four pairs, heaviest first, summing to 1.
std::vector<std::pair<std::size_t, double>> mixWeights(const std::vector<std::pair<std::size_t, double>>& influences,
                                                       const std::array<std::size_t, 3>& chain,
                                                       const std::array<double, 3>& split, double t);

struct Spread {
    Vec3d mean, along, flat;
};
// A principal-axis estimate of a non-empty set of points: their mean, main direction and plane normal.
Spread spread(const std::vector<Vec3d>& points);
// Whether a joint's vertices stay out of the search (legs, feet, tail, forearms, hands, hips).
bool skipped(std::string_view jointName);
// The vector divided by its length; a zero vector comes back unchanged.
Vec3d unit(Vec3d v);
Mat4d toDouble(const Mat4f& m);
Mat4f toFloat(const Mat4d& m);

// The folded pose for lying on the belly, fitted to the character: the model is put in the belly pose
// (from the idle clip's first pose, or the rest pose without one) and the `open` and `raise` that hold
// the wings lowest while they stay above the body's lowest point and lie beyond the neck toward the
// hips win. Absent when a bone is missing or no candidate qualifies; the table's "tuck" pose then serves.
std::optional<Procedural::WingPose> fitTuck(const GLTFModel& model, const Built& built,
                                            const GLTFModel::Clip* idle);
// The same search in a given pose: one local matrix per node and the hips, chest and neck nodes.
std::optional<Procedural::WingPose> fitTuck(const GLTFModel& model, const Built& built,
                                            const std::vector<Mat4f>& local, std::size_t hips,
                                            std::size_t chest, std::size_t neck);

} // namespace pelorix::WingRig
