#pragma once
// A character's jaw, from the character file's "jaw" object. A given jaw names a model node that
// already moves the lower jaw (and optionally an upper jaw bone that lifts as the mouth opens). A made
// jaw has a `hinge`: for a model without a jaw bone, make() adds a joint at the hinge under the named
// carrier node (in practice the head) and moves the weights of the mouth's lower vertices onto it.
//
// The native stage turns the jaw by lowerTurn() and the upper jaw by upperTurn() of the mouth's
// opening (0 closed, 1 open) each frame; make() runs on the model loading task.
#include "model/GLTFModel.h"
#include "model/Math.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelorix {

struct Jaw {
    // Shares of the hinge-to-lip length L.
    static constexpr double blendAcross = 0.04; // half width of the soft band across the lip plane
    static constexpr double blendBehind = 0.25; // how far behind the hinge the share fades out
    static constexpr double foldBand = 0.12;    // half width of the band where mesh connectivity decides
    static constexpr double foldBlend = 0.12;   // half width of the ramp of the connectivity ratio

    struct Upper {
        std::string bone;
        Vec3d axis; // length within 0.01 of 1, as written
        double open = 0;
        friend bool operator==(const Upper&, const Upper&) = default;
    };

    std::string bone;            // the lower jaw's node; for a made jaw, the carrier of the made joint
    Vec3d lip;                   // a point on the lip line, in the bone's bind space
    Vec3d axis;                  // the opening axis, in the bone's space; never normalised
    double open = 0;             // the turn when fully open, 0 < open < π/2
    std::optional<Vec3d> hinge;  // a made jaw's joint place in the carrier's bind space
    std::optional<Upper> upper;  // never together with a hinge

    // The value of the character file's key "jaw" (null for a missing key); absent when refused.
    static std::optional<Jaw> read(const nlohmann::json* value);

    Quatd lowerTurn(double opening) const;
    std::optional<Quatd> upperTurn(double opening) const;

    // The made joint and the mesh's re-weighted skin.
    struct Made {
        std::size_t carrier = 0;            // node of `bone`: the made joint's parent
        Vec3f hinge;                        // the made joint's offset in the carrier's bind space
        std::size_t index = 0;              // the made joint's index in the skin's joint list
        Mat4f inverseBind;                  // of the made joint
        std::vector<std::uint16_t> joints;  // four per vertex
        std::vector<float> weights;         // four per vertex
        std::size_t moved = 0;              // vertices re-weighted
        friend bool operator==(const Made&, const Made&) = default;
    };
    // `joints` and `weights` are the skinned primitive's current lists (its own, or those an earlier rig
    // step made); `bones` is how many bones those lists index (the skin's joints and any an earlier rig
    // step added), and so the index the new joint takes. Absent without a hinge, when the carrier is
    // no node or no joint of the skin, when the model has not exactly one skinned mesh node with one
    // primitive, when the lists do not hold four entries per vertex, when a joint index is not below
    // `bones`, or when `bones` is fewer than the skin's joints or does not fit 16 bits.
    std::optional<Made> make(const GLTFModel& model, const std::vector<std::uint16_t>& joints,
                             const std::vector<float>& weights, std::size_t bones) const;

    // The lip frame: from the hinge, `forward` toward the lip across the axis and `under` the way the jaw
    // opens. Absent when the lip lies on the axis through the hinge.
    struct Frame {
        double length = 0; // L
        Vec3d hinge, forward, under;
        struct Place {
            double below = 0; // positive on the side into which the jaw opens
            double ahead = 0;
        };
        Place place(Vec3d p) const;
    };
    static std::optional<Frame> frame(Vec3d hinge, Vec3d lip, Vec3d axis);
    static double share(Vec3d p, Vec3d hinge, Vec3d lip, Vec3d axis);
    // Every triangle's three edges, then an edge from the first vertex at a place (to six decimals) to
    // every later vertex at the same place, so that seams join.
    static std::vector<std::pair<std::uint32_t, std::uint32_t>> edges(const std::vector<float>& positions,
                                                                      const std::vector<std::uint32_t>& indices);
    // Six decimals, ties that "%.6f" would settle by the binary value settled upward by their decimals.
    static std::string toFixed6(double x);
    // Multi-source shortest distances over the edge graph; a vertex passes distance on only when it is
    // a source or passes `through`.
    static std::vector<double> walk(std::size_t count, const std::vector<std::vector<std::uint32_t>>& neighbours,
                                    const std::vector<std::vector<double>>& lengths,
                                    const std::function<bool(std::size_t)>& from,
                                    const std::function<bool(std::size_t)>& through);
    // One share per point; near the lip plane the side nearer along the surface decides.
    static std::vector<double> foldShares(const std::vector<Vec3d>& points,
                                          const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges,
                                          Vec3d hinge, Vec3d lip, Vec3d axis);

    friend bool operator==(const Jaw&, const Jaw&) = default;
};

} // namespace pelorix
