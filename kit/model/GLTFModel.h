#pragma once
// The in-memory model of one binary glTF file: its node tree, skins, triangle meshes, materials and
// animation clips, reduced to what the stage draws and animates. A model is built once, never
// changes, and may be shared between threads; its pose operations are pure functions.
#include "model/GLTFFailure.h"
#include "model/Math.h"
#include "platform/RawEnum.h"
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

namespace GLTFDocument {
struct File;
} // namespace GLTFDocument
class GLTFReader;

class GLTFModel {
  public:
    using Failure = GLTFFailure;

    enum class Path { translation, rotation, scale };

    struct Node {
        std::string name{};
        Vec3f translation{0, 0, 0};
        Quatf rotation{0, 0, 0, 1}; // as the file gives it, not normalised
        Vec3f scale{1, 1, 1};
        std::optional<Mat4f> matrix{};
        std::vector<std::size_t> children{};
        std::optional<std::size_t> mesh{};
        std::optional<std::size_t> skin{};

        // The local transform at rest: the matrix when there is one, else translation · rotation · scale.
        Mat4f rest() const;
    };

    struct Skin {
        std::vector<std::size_t> joints{};
        std::vector<Mat4f> inverseBind{}; // one per joint
    };

    // Always a triangle list.
    struct Primitive {
        std::vector<float> positions{};                     // x, y, z per vertex
        std::optional<std::vector<float>> normals{};        // x, y, z per vertex
        std::optional<std::vector<float>> texcoords{};      // u, v per vertex
        std::optional<std::vector<std::uint16_t>> joints{}; // four per vertex, indices into the skin's joints
        std::optional<std::vector<float>> weights{};        // four per vertex, as stored
        std::vector<std::uint32_t> indices{};               // three per triangle, each below the vertex count
        std::optional<std::size_t> material{};

        std::size_t vertexCount() const { return positions.size() / 3; }
    };

    struct Mesh {
        std::string name{};
        std::vector<Primitive> primitives{};
    };

    struct Material {
        std::string name{};
        Vec4f baseColor{1, 1, 1, 1};
        std::optional<std::vector<std::uint8_t>> baseColorImage{}; // encoded, as stored in the file
        float metallic = 1;
        float roughness = 1;
        Vec3f emissive{0, 0, 0};
        std::optional<std::vector<std::uint8_t>> emissiveImage{};
        bool doubleSided = false;
        bool blends = false;
    };

    struct Channel {
        std::size_t node = 0;
        Path path = Path::translation;
        bool step = false;
        std::vector<float> times{};  // seconds, non-decreasing, finite, at least one
        std::vector<float> values{}; // 3 per key for translation and scale, 4 (x, y, z, w) for rotation
    };

    struct Clip {
        std::string name{};
        double length = 0; // the largest last key time, never below 0
        std::vector<Channel> channels{};
    };

    struct Bounds {
        Vec3f min{};
        Vec3f max{};
    };

    struct Key {
        std::size_t index = 0;
        float fraction = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // Reads a whole GLB file. Keeps nothing of the bytes it is given but copies of embedded images.
    static Result<GLTFModel, Failure> fromGLB(std::span<const std::uint8_t> glb);
    // Builds a model of a decoded document and a reader over its BIN chunk.
    static Result<GLTFModel, Failure> build(const GLTFDocument::File& file, const GLTFReader& reader);

    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<std::size_t>& roots() const { return roots_; }
    const std::vector<std::optional<std::size_t>>& parents() const { return parents_; }
    const std::vector<Skin>& skins() const { return skins_; }
    const std::vector<Mesh>& meshes() const { return meshes_; }
    const std::vector<Material>& materials() const { return materials_; }
    const std::vector<Clip>& clips() const { return clips_; }
    const std::map<std::string, std::size_t, std::less<>>& byName() const { return byName_; }
    const std::map<std::string, std::size_t, std::less<>>& bySanitizedName() const {
        return bySanitizedName_;
    }

    // White space becomes "_", and "[", "]", ".", ":" and "/" are dropped: mixamorig:LeftArm gives
    // mixamorigLeftArm, tail tip.001 gives tail_tip001.
    static std::string sanitized(std::string_view name);
    // The matrix whose columns are values 0-3, 4-7, 8-11 and 12-15; missing values read as the identity's.
    static Mat4f matrix(std::span<const float> values);
    static Mat4f compose(Vec3f translation, Quatf rotation, Vec3f scale);

    // The key before a time and the fraction of the way to the next one. Times before the first key
    // hold the first key and times after the last hold the last; nothing wraps.
    static Key key(std::span<const float> times, float time, bool step);

    // One local matrix per node for a clip of this model at a time, or the rest pose without a clip.
    std::vector<Mat4f> local(const Clip* clip, double time) const;
    // One world matrix per node; a node missing from a short list counts as the identity.
    std::vector<Mat4f> world(std::span<const Mat4f> locals) const;
    std::vector<Vec3f> positions(const Clip* clip, double time) const;
    // The box of all mesh vertices in world space, skinning applied; absent when no vertex counted.
    std::optional<Bounds> bounds(const Clip* clip, double time) const;

    // The node bearing the name, else the node whose sanitised name it is.
    std::optional<std::size_t> node(std::string_view name) const;
    // The node with both a mesh and a skin, when exactly one node has both (a character's body).
    std::optional<std::size_t> onlySkinnedNode() const;
    // The first clip of that name, or null.
    const Clip* clip(std::string_view name) const;

  private:
    GLTFModel() = default;

    std::vector<Node> nodes_;
    std::vector<std::size_t> roots_;
    std::vector<std::optional<std::size_t>> parents_;
    std::vector<Skin> skins_;
    std::vector<Mesh> meshes_;
    std::vector<Material> materials_;
    std::vector<Clip> clips_;
    std::map<std::string, std::size_t, std::less<>> byName_;
    std::map<std::string, std::size_t, std::less<>> bySanitizedName_;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::GLTFModel::Path, "translation", "rotation", "scale");
