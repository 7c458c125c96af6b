/*
 * Builds a tree of draw nodes from a decoded glTF model, with optional extra wing and jaw joints.
 * The constructor makes a node per model node before linking any, so links, joints and skins can
 * go by model index in whatever order they come. Extra joints have to exist before the skins that
 * list them, and materials before the geometry that shares them. Skins point at the nodes without
 * owning them.
 */
#include "draw/NativeScene.h"

#include "draw/ColorSpace.h"

#include <string>

namespace pelorix {

namespace {

using draw::Node;

// Moves node under parent: from the free list when it is still there, else from wherever the tree
// has it; a move that would make the node its own ancestor is skipped.
void attach(Node& parent, std::size_t index, std::vector<std::unique_ptr<Node>>& free, Node& node) {
    // If node 1 sits under node 0 and also lists 0 as its child, the climb from 1 meets 0 and the
    // link is dropped.
    for (const Node* at = &parent; at; at = at->parent())
        if (at == &node) return;
    if (free[index]) {
        parent.addChild(std::move(free[index]));
        return;
    }
    // An empty slot means an earlier link placed the node, so the last link wins; roots are linked
    // after children, so a node listed as both ends under the root.
    parent.adopt(node);
}

std::shared_ptr<const draw::Image> decoded(const std::optional<std::vector<std::uint8_t>>& bytes,
                                           const NativeScene::Decoder& decode) {
    if (!bytes || !decode) return nullptr;
    std::optional<draw::Image> image = decode(*bytes);
    if (!image || !image->valid()) return nullptr;
    return std::make_shared<const draw::Image>(std::move(*image));
}

} // namespace

std::shared_ptr<draw::Material> NativeScene::material(const GLTFModel::Material& m, const Decoder& decode) {
    auto out = std::make_shared<draw::Material>();
    out->name = m.name;
    out->lighting = draw::Material::Lighting::physicallyBased;
    const Vec3f base = m.baseColor.xyz();
    out->diffuseImage = decoded(m.baseColorImage, decode);
    // A picture takes the place of diffuse, so the base colour then tints through multiply: (0.5,
    // 1, 1) lands in multiply with a picture and in diffuse without one.
    if (out->diffuseImage) {
        if (!(base.x == 1 && base.y == 1 && base.z == 1)) out->multiply = base;
    } else {
        out->diffuse = base;
    }
    out->transparency = m.baseColor.w;
    out->metalness = m.metallic;
    out->roughness = m.roughness;
    if (!(m.emissive.x == 0 && m.emissive.y == 0 && m.emissive.z == 0)) {
        out->emissionImage = decoded(m.emissiveImage, decode);
        if (!out->emissionImage) out->emission = m.emissive;
    }
    out->doubleSided = m.doubleSided;
    // Not writing depth makes the material translucent even at transparency 1, so it is drawn
    // after the opaque items of its rendering order, farthest first.
    if (m.blends) {
        out->blend = draw::Material::Blend::alpha;
        out->writesDepth = false;
    }
    return out;
}

NativeScene::NativeScene(const GLTFModel& model, const Wings* wings, const Jaw* jaw, const Decoder& decode)
    : ownedRoot(std::make_unique<Node>()), root(ownedRoot.get()) {
    const auto& gltfNodes = model.nodes();

    // 1. A node per model node, at rest.
    std::vector<std::unique_ptr<Node>> free;
    free.reserve(gltfNodes.size());
    for (std::size_t i = 0; i < gltfNodes.size(); ++i) {
        auto node = std::make_unique<Node>("n" + std::to_string(i));
        const GLTFModel::Node& g = gltfNodes[i];
        if (g.matrix) {
            node->setTransform(*g.matrix);
        } else {
            node->setPosition(g.translation);
            node->setOrientation(g.rotation);
            node->setScale(g.scale);
        }
        nodes.push_back(node.get());
        free.push_back(std::move(node));
    }

    // 2. The tree, then the roots under the root.
    for (std::size_t i = 0; i < gltfNodes.size(); ++i)
        for (std::size_t c : gltfNodes[i].children)
            if (c < nodes.size()) attach(*nodes[i], c, free, *nodes[c]);
    for (std::size_t r : model.roots())
        if (r < nodes.size()) attach(*root, r, free, *nodes[r]);

    // 3. Wing joints, each chain from the chest outwards.
    if (wings && wings->chest < nodes.size()) {
        for (std::size_t j = 0; j < wings->chains.size(); ++j) {
            Node* parent = nodes[wings->chest];
            for (std::size_t k = 0; k < wings->chains[j].offsets.size(); ++k) {
                auto joint = std::make_unique<Node>("wing" + std::to_string(j) + std::to_string(k));
                joint->setPosition(wings->chains[j].offsets[k]);
                // Each joint becomes the parent of the next, so an offset is relative to the joint
                // before it. wingNodes runs chain by chain, an order the skins below rely on.
                parent = parent->addChild(std::move(joint));
                wingNodes.push_back(parent);
            }
        }
    }

    // 4. The jaw joint under its carrier.
    if (jaw && jaw->carrier < nodes.size()) {
        auto node = std::make_unique<Node>("jaw");
        node->setPosition(jaw->hinge);
        jawNode = nodes[jaw->carrier]->addChild(std::move(node));
    }

    // 5. Materials, converted once and shared.
    std::vector<std::shared_ptr<draw::Material>> materials;
    for (const GLTFModel::Material& m : model.materials())
        materials.push_back(material(m, decode));

    // 6, 7. Geometry, skinned under the root or plain under its node.
    for (std::size_t i = 0; i < gltfNodes.size(); ++i) {
        const GLTFModel::Node& g = gltfNodes[i];
        if (!g.mesh || *g.mesh >= model.meshes().size()) continue;
        for (const GLTFModel::Primitive& p : model.meshes()[*g.mesh].primitives) {
            auto geometry = std::make_shared<draw::Geometry>();
            geometry->source = std::make_shared<const draw::GeometrySource>(
                p.positions, p.normals.value_or(std::vector<float>{}), p.texcoords.value_or(std::vector<float>{}),
                p.indices);
            geometry->material = p.material && *p.material < materials.size() ? materials[*p.material]
                                                                               : std::make_shared<draw::Material>();
            auto holder = std::make_unique<Node>();
            holder->geometry = geometry;
            holders[i].push_back(holder.get());

            const bool skinned = g.skin && *g.skin < model.skins().size() && p.joints && p.weights;
            if (!skinned) {
                nodes[i]->addChild(std::move(holder));
                continue;
            }
            const GLTFModel::Skin& skin = model.skins()[*g.skin];
            auto skinner = std::make_shared<draw::Skinner>();
            // A bad joint keeps its slot as null, because the vertex data names bones by position
            // and dropping one would shift the rest.
            for (std::size_t j : skin.joints)
                skinner->bones.push_back(j < nodes.size() ? nodes[j] : nullptr);
            skinner->inverseBinds = skin.inverseBind;
            skinner->inverseBinds.resize(skinner->bones.size());
            const std::vector<std::uint16_t>* joints = &*p.joints;
            const std::vector<float>* weights = &*p.weights;
            // Wing bones follow the skin's own: after 20 joints, two chains of three take 20 to 22
            // and 23 to 25. The matrices are appended in that same order to stay paired.
            if (wings && wings->joints.size() == joints->size()) {
                joints = &wings->joints;
                weights = &wings->weights;
                skinner->bones.insert(skinner->bones.end(), wingNodes.begin(), wingNodes.end());
                for (const Wings::Chain& chain : wings->chains)
                    skinner->inverseBinds.insert(skinner->inverseBinds.end(), chain.inverseBind.begin(),
                                                 chain.inverseBind.end());
                // With the chest out of range no wing nodes exist, and this cuts the chains'
                // matrices off again.
                skinner->inverseBinds.resize(skinner->bones.size());
            }
            // The jaw's table names its bone by a fixed number, so it fits only when the next free
            // slot has that number: 26 after the 26 bones above. It is tested last because the
            // wings change the count.
            if (jaw && jawNode && jaw->joints.size() == joints->size() && jaw->index == skinner->bones.size()) {
                skinner->bones.push_back(jawNode);
                skinner->inverseBinds.push_back(jaw->inverseBind);
                joints = &jaw->joints;
                weights = &jaw->weights;
            }
            skinner->joints = std::make_shared<const std::vector<std::uint16_t>>(*joints);
            skinner->weights = std::make_shared<const std::vector<float>>(*weights);
            holder->skinner = std::move(skinner);
            // Bone matrices already hold world transforms, so the holder hangs under the root and
            // not under its mesh node; hiding only the mesh node therefore leaves the skinned part
            // drawn.
            root->addChild(std::move(holder));
        }
    }

    // Nodes that no link reached are kept alive, since the nodes list, and perhaps a skin, still
    // points at them.
    for (auto& node : free)
        if (node) unattached.push_back(std::move(node));
}

} // namespace pelorix
