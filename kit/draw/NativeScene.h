#pragma once
// The scene nodes of one glTF model: a node per model node at the same index (named "n" and the
// index), the node tree under an unnamed root, a geometry node per mesh primitive with its material,
// and skinners for skinned primitives. For a character it also grafts procedural wing chains and a
// jaw joint into the skeleton so that they bend the same mesh as the model's own bones.
//
// Building never fails for a model the glTF reader accepted. Posing is the caller's: it moves
// nodes, wingNodes and jawNode each frame.
#include "draw/Image.h"
#include "draw/Material.h"
#include "draw/Node.h"
#include "model/GLTFModel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace pelorix {

class NativeScene {
  public:
    // What the builder takes of the rig's wing chains: the chest node they hang from, each chain's
    // joint offsets and inverse binds, and the re-skinned joints and weights that address the
    // model's joints followed by every chain's joints.
    struct Wings {
        struct Chain {
            std::vector<Vec3f> offsets{};
            std::vector<Mat4f> inverseBind{};
        };
        std::size_t chest = 0;
        std::vector<Chain> chains{};
        std::vector<std::uint16_t> joints{};
        std::vector<float> weights{};
    };
    // What the builder takes of the rig's added jaw joint.
    struct Jaw {
        std::size_t carrier = 0;
        Vec3f hinge{};
        std::size_t index = 0; // the joint number the jaw joint must get
        Mat4f inverseBind{};
        std::vector<std::uint16_t> joints{};
        std::vector<float> weights{};
    };
    // Turns the bytes of an encoded picture into pixels, or nothing when they do not decode.
    using Decoder = std::function<std::optional<draw::Image>(std::span<const std::uint8_t>)>;

    NativeScene(const GLTFModel& model, const Wings* wings, const Jaw* jaw, const Decoder& decode);
    NativeScene(NativeScene&&) = default;
    NativeScene& operator=(NativeScene&&) = default;

    // The callers attach the root under their own holder; until then the scene owns it.
    std::unique_ptr<draw::Node> ownedRoot;
    draw::Node* root = nullptr;
    std::vector<draw::Node*> nodes;
    std::vector<draw::Node*> wingNodes;
    draw::Node* jawNode = nullptr;
    std::map<std::size_t, std::vector<draw::Node*>> holders;
    // Model nodes that no root reaches, with what hangs under them: kept, posed and drawn by no one.
    std::vector<std::unique_ptr<draw::Node>> unattached;

    // A glTF material as drawn: physically based, base colour or picture, alpha as transparency,
    // emission only when the emissive factor is not black, blending without depth writes only
    // when the material asks for blending.
    static std::shared_ptr<draw::Material> material(const GLTFModel::Material& m, const Decoder& decode);
};

} // namespace pelorix
