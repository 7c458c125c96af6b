#pragma once
// The binary glTF container and the records its JSON document decodes into. The records hold what
// the file says, unchecked: an absent key stays absent, no index is compared with anything. The
// model build gives them meaning and checks them.
#include "model/GLTFFailure.h"
#include "platform/Result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::GLTFDocument {

using Integers = std::vector<std::int64_t>;
using Numbers = std::vector<double>;

struct Scene {
    std::optional<Integers> nodes;
};

struct Node {
    std::optional<std::string> name;
    std::optional<Integers> children;
    std::optional<Numbers> translation;
    std::optional<Numbers> rotation;
    std::optional<Numbers> scale;
    std::optional<Numbers> matrix;
    std::optional<std::int64_t> mesh;
    std::optional<std::int64_t> skin;
};

struct Primitive {
    std::map<std::string, std::int64_t> attributes;
    std::optional<std::int64_t> indices;
    std::optional<std::int64_t> material;
    std::optional<std::int64_t> mode;
    std::optional<std::vector<std::map<std::string, std::int64_t>>> targets;
};

struct Mesh {
    std::optional<std::string> name;
    std::vector<Primitive> primitives;
};

struct TextureRef {
    std::int64_t index = 0;
};

struct PBR {
    std::optional<Numbers> baseColorFactor;
    std::optional<TextureRef> baseColorTexture;
    std::optional<double> metallicFactor;
    std::optional<double> roughnessFactor;
};

struct Material {
    std::optional<std::string> name;
    std::optional<PBR> pbrMetallicRoughness;
    std::optional<Numbers> emissiveFactor;
    std::optional<TextureRef> emissiveTexture;
    std::optional<bool> doubleSided;
    std::optional<std::string> alphaMode;
};

struct Texture {
    std::optional<std::int64_t> source;
};

struct Image {
    std::optional<std::int64_t> bufferView;
};

struct Skin {
    Integers joints;
    std::optional<std::int64_t> inverseBindMatrices;
};

struct Target {
    std::optional<std::int64_t> node;
    std::string path;
};

struct Channel {
    std::int64_t sampler = 0;
    Target target;
};

struct Sampler {
    std::int64_t input = 0;
    std::int64_t output = 0;
    std::optional<std::string> interpolation;
};

struct Animation {
    std::optional<std::string> name;
    std::vector<Channel> channels;
    std::vector<Sampler> samplers;
};

struct Sparse {
    std::int64_t count = 0;
};

struct Accessor {
    std::optional<std::int64_t> bufferView;
    std::optional<std::int64_t> byteOffset;
    std::int64_t componentType = 0;
    std::optional<bool> normalized;
    std::int64_t count = 0;
    std::string type;
    std::optional<Sparse> sparse;
};

struct BufferView {
    std::int64_t buffer = 0;
    std::optional<std::int64_t> byteOffset;
    std::int64_t byteLength = 0;
    std::optional<std::int64_t> byteStride;
};

struct File {
    std::optional<std::vector<std::string>> extensionsUsed;
    std::optional<std::int64_t> scene;
    std::optional<std::vector<Scene>> scenes;
    std::optional<std::vector<Node>> nodes;
    std::optional<std::vector<Mesh>> meshes;
    std::optional<std::vector<Material>> materials;
    std::optional<std::vector<Texture>> textures;
    std::optional<std::vector<Image>> images;
    std::optional<std::vector<Skin>> skins;
    std::optional<std::vector<Animation>> animations;
    std::optional<std::vector<Accessor>> accessors;
    std::optional<std::vector<BufferView>> bufferViews;
};

// The two chunks of a GLB file, as views into the caller's bytes.
struct Chunks {
    std::string_view json;
    std::span<const std::uint8_t> bin;
};

// Checks the container and cuts out its chunks; the JSON text is not looked at.
Result<Chunks, GLTFFailure> splitChunks(std::span<const std::uint8_t> data);

// Decodes the JSON text; absent when it is not JSON, its top level is not an object, a required key
// is missing or null, or a key that is read holds a value of the wrong JSON type.
std::optional<File> decodeDocument(std::string_view json);

} // namespace pelorix::GLTFDocument
