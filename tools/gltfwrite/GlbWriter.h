#pragma once
// A small binary glTF 2.0 writer: nodes with TRS or a matrix, meshes (positions, normals, texture
// coordinates, joints, weights, indices), skins, materials with factors and embedded images, and clips
// with LINEAR and STEP channels. Used by the content tools to make characters and by the tests,
// benchmarks and fuzz seeds to make models in code. Header-only so that anything may include it.
//
// document() gives the JSON document for a test to alter before pack() puts it in a container.
#include "model/GLTFReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::gltfwrite {

using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

// Component types by their glTF codes, as the reader knows them.
using ComponentType = GLTFReader::ComponentType;
using enum GLTFReader::ComponentType;

inline void putWord(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// A GLB file of a JSON text and, when given, a BIN chunk; the JSON text is padded with spaces and the
// BIN bytes with zeros to a multiple of four, as glTF asks.
inline Bytes pack(std::string_view json, const Bytes* bin = nullptr) {
    std::string text(json);
    while (text.size() % 4 != 0)
        text += ' ';
    Bytes binBytes = bin ? *bin : Bytes{};
    while (binBytes.size() % 4 != 0)
        binBytes.push_back(0);
    // Sized once and filled in place: GCC 12 at -O3 mistakes growing inserts here for overflows.
    const std::size_t total = 12 + 8 + text.size() + (bin ? 8 + binBytes.size() : 0);
    Bytes out(total);
    std::size_t at = 0;
    const auto put = [&](const void* bytes, std::size_t count) {
        if (count != 0) std::memcpy(out.data() + at, bytes, count);
        at += count;
    };
    const auto word = [&](std::uint32_t v) {
        const std::uint8_t le[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                    std::uint8_t(v >> 24)};
        put(le, 4);
    };
    put("glTF", 4);
    word(2);
    word(std::uint32_t(total));
    word(std::uint32_t(text.size()));
    word(0x4E4F534A);
    put(text.data(), text.size());
    if (bin) {
        word(std::uint32_t(binBytes.size()));
        word(0x004E4942);
        put(binBytes.data(), binBytes.size());
    }
    return out;
}

struct Node {
    std::string name{};
    std::optional<std::array<float, 3>> translation{};
    std::optional<std::array<float, 4>> rotation{}; // x, y, z, w
    std::optional<std::array<float, 3>> scale{};
    std::optional<std::array<float, 16>> matrix{}; // column-major
    std::vector<int> children{};
    std::optional<int> mesh{};
    std::optional<int> skin{};
};

struct Primitive {
    std::vector<float> positions{};       // x, y, z per vertex
    std::vector<float> normals{};         // empty: none
    std::vector<float> texcoords{};       // u, v per vertex; empty: none
    std::vector<std::uint16_t> joints{};  // four per vertex; empty: none
    std::vector<float> weights{};         // four per vertex; empty: none
    std::vector<std::uint32_t> indices{}; // empty: none (vertices taken in order)
    std::optional<int> material{};
};

struct Mesh {
    std::string name{};
    std::vector<Primitive> primitives{};
};

struct Material {
    std::string name{};
    std::array<float, 4> baseColor{1, 1, 1, 1};
    float metallic = 1;
    float roughness = 1;
    std::array<float, 3> emissive{0, 0, 0};
    std::optional<Bytes> baseColorImage{}; // encoded image bytes, stored in the BIN chunk
    std::optional<Bytes> emissiveImage{};
    bool doubleSided = false;
    bool blend = false;
};

struct Skin {
    std::vector<int> joints{};
    std::vector<float> inverseBind{}; // 16 per joint, column-major; empty: none written
};

struct Channel {
    int node = 0;
    std::string path{}; // "translation", "rotation" or "scale"
    bool step = false;
    std::vector<float> times{};
    std::vector<float> values{};
};

struct Clip {
    std::string name{};
    std::vector<Channel> channels{};
};

class Writer {
  public:
    int addNode(const Node& node) {
        Json n = Json::object();
        if (!node.name.empty()) n["name"] = node.name;
        if (node.translation) n["translation"] = *node.translation;
        if (node.rotation) n["rotation"] = *node.rotation;
        if (node.scale) n["scale"] = *node.scale;
        if (node.matrix) n["matrix"] = *node.matrix;
        if (!node.children.empty()) n["children"] = node.children;
        if (node.mesh) n["mesh"] = *node.mesh;
        if (node.skin) n["skin"] = *node.skin;
        return append(nodes_, std::move(n));
    }

    int addMesh(const Mesh& mesh) {
        Json m = Json::object();
        if (!mesh.name.empty()) m["name"] = mesh.name;
        m["primitives"] = Json::array();
        for (const Primitive& p : mesh.primitives) {
            Json attributes = Json::object();
            const std::size_t n = p.positions.size() / 3;
            attributes["POSITION"] = addFloats(p.positions, "VEC3", true);
            if (!p.normals.empty()) attributes["NORMAL"] = addFloats(p.normals, "VEC3");
            if (!p.texcoords.empty()) attributes["TEXCOORD_0"] = addFloats(p.texcoords, "VEC2");
            if (!p.joints.empty()) attributes["JOINTS_0"] = addIntegers(p.joints, "VEC4", unsignedShort);
            if (!p.weights.empty()) attributes["WEIGHTS_0"] = addFloats(p.weights, "VEC4");
            Json prim = Json::object();
            prim["attributes"] = std::move(attributes);
            if (!p.indices.empty()) {
                if (n <= 65536)
                    prim["indices"] =
                        addIntegers(std::vector<std::uint16_t>(p.indices.begin(), p.indices.end()), "SCALAR",
                                    unsignedShort);
                else
                    prim["indices"] = addIntegers(p.indices, "SCALAR", unsignedInt);
            }
            if (p.material) prim["material"] = *p.material;
            prim["mode"] = 4;
            m["primitives"].push_back(std::move(prim));
        }
        return append(meshes_, std::move(m));
    }

    int addMaterial(const Material& material) {
        Json m = Json::object();
        if (!material.name.empty()) m["name"] = material.name;
        Json pbr = Json::object();
        pbr["baseColorFactor"] = material.baseColor;
        pbr["metallicFactor"] = material.metallic;
        pbr["roughnessFactor"] = material.roughness;
        if (material.baseColorImage)
            pbr["baseColorTexture"] = Json::object({{"index", addTexture(*material.baseColorImage)}});
        m["pbrMetallicRoughness"] = std::move(pbr);
        m["emissiveFactor"] = material.emissive;
        if (material.emissiveImage)
            m["emissiveTexture"] = Json::object({{"index", addTexture(*material.emissiveImage)}});
        if (material.doubleSided) m["doubleSided"] = true;
        if (material.blend) m["alphaMode"] = "BLEND";
        return append(materials_, std::move(m));
    }

    int addSkin(const Skin& skin) {
        Json s = Json::object();
        s["joints"] = skin.joints;
        if (!skin.inverseBind.empty()) s["inverseBindMatrices"] = addFloats(skin.inverseBind, "MAT4");
        return append(skins_, std::move(s));
    }

    int addClip(const Clip& clip) {
        Json a = Json::object();
        if (!clip.name.empty()) a["name"] = clip.name;
        a["channels"] = Json::array();
        a["samplers"] = Json::array();
        for (const Channel& c : clip.channels) {
            const int sampler = int(a["samplers"].size());
            const char* type = c.path == "rotation" ? "VEC4" : "VEC3";
            a["samplers"].push_back({{"input", addFloats(c.times, "SCALAR", true)},
                                     {"output", addFloats(c.values, type)},
                                     {"interpolation", c.step ? "STEP" : "LINEAR"}});
            a["channels"].push_back({{"sampler", sampler}, {"target", {{"node", c.node}, {"path", c.path}}}});
        }
        return append(animations_, std::move(a));
    }

    // The scene's root nodes; without a call, every node that no node lists as a child.
    void setRoots(std::vector<int> roots) { roots_ = std::move(roots); }

    // A buffer view over a copy of the bytes, aligned to four bytes in the BIN chunk.
    int addView(const void* data, std::size_t bytes, std::optional<int> stride = std::nullopt) {
        while (bin_.size() % 4 != 0)
            bin_.push_back(0);
        Json v = {{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", bytes}};
        if (stride) v["byteStride"] = *stride;
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bin_.insert(bin_.end(), begin, begin + bytes);
        return append(views_, std::move(v));
    }

    int addAccessor(int view, int componentType, std::size_t count, const std::string& type,
                    std::size_t byteOffset = 0, bool normalized = false) {
        Json a = {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
        if (byteOffset != 0) a["byteOffset"] = byteOffset;
        if (normalized) a["normalized"] = true;
        return append(accessors_, std::move(a));
    }

    // A tightly packed float accessor; withRange adds the min and max that glTF asks of positions
    // and key times.
    int addFloats(const std::vector<float>& values, const std::string& type, bool withRange = false) {
        const std::size_t comps = components(type);
        const int view = addView(values.data(), values.size() * sizeof(float));
        const int accessor = addAccessor(view, float32, values.size() / comps, type);
        if (withRange && values.size() >= comps) {
            std::vector<float> lo(values.begin(), values.begin() + long(comps)), hi = lo;
            for (std::size_t i = 0; i < values.size(); ++i) {
                lo[i % comps] = std::min(lo[i % comps], values[i]);
                hi[i % comps] = std::max(hi[i % comps], values[i]);
            }
            accessors_[std::size_t(accessor)]["min"] = lo;
            accessors_[std::size_t(accessor)]["max"] = hi;
        }
        return accessor;
    }

    template <class T>
    int addIntegers(const std::vector<T>& values, const std::string& type, int componentType) {
        const int view = addView(values.data(), values.size() * sizeof(T));
        return addAccessor(view, componentType, values.size() / components(type), type);
    }

    static std::size_t components(const std::string& type) {
        if (type == "VEC2") return 2;
        if (type == "VEC3") return 3;
        if (type == "VEC4") return 4;
        if (type == "MAT4") return 16;
        return 1;
    }

    Json document() const {
        Json doc = Json::object();
        doc["asset"] = {{"version", "2.0"}, {"generator", "pelorix gltfwrite"}};
        std::vector<int> roots = roots_.value_or(std::vector<int>{});
        if (!roots_) {
            std::vector<bool> child(nodes_.size(), false);
            for (const Json& n : nodes_)
                if (n.contains("children"))
                    for (const Json& c : n["children"])
                        if (c.get<std::size_t>() < child.size()) child[c.get<std::size_t>()] = true;
            for (std::size_t i = 0; i < nodes_.size(); ++i)
                if (!child[i]) roots.push_back(int(i));
        }
        if (!nodes_.empty()) {
            doc["scene"] = 0;
            doc["scenes"] = Json::array({Json::object({{"nodes", roots}})});
            doc["nodes"] = nodes_;
        }
        const std::pair<const char*, const std::vector<Json>*> lists[] = {
            {"meshes", &meshes_},       {"materials", &materials_}, {"textures", &textures_},
            {"images", &images_},       {"skins", &skins_},         {"animations", &animations_},
            {"accessors", &accessors_}, {"bufferViews", &views_}};
        for (const auto& [key, list] : lists)
            if (!list->empty()) doc[key] = *list;
        if (!bin_.empty()) doc["buffers"] = Json::array({Json::object({{"byteLength", bin_.size()}})});
        return doc;
    }

    const Bytes& bin() const { return bin_; }

    Bytes glb() const { return bin_.empty() ? pack(document().dump()) : pack(document().dump(), &bin_); }

  private:
    static int append(std::vector<Json>& list, Json item) {
        list.push_back(std::move(item));
        return int(list.size() - 1);
    }

    int addTexture(const Bytes& image) {
        const int view = addView(image.data(), image.size());
        const int source = append(images_, Json::object({{"bufferView", view}, {"mimeType", "image/png"}}));
        return append(textures_, Json::object({{"source", source}}));
    }

    std::vector<Json> nodes_, meshes_, materials_, textures_, images_, skins_, animations_, accessors_,
        views_;
    std::optional<std::vector<int>> roots_;
    Bytes bin_;
};

} // namespace pelorix::gltfwrite
