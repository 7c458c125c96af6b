/*
 * Turns a model's parts into GLB bytes, meshing their shapes and giving each material the same
 * palette image. A worn model has its parts merged by material into the primitives of a single
 * mesh, while other models keep a node for each part under a common root. Both ways share one
 * table of material indices, filled as materials are first used.
 */
#include "PropModel.h"

#include "GlbWriter.h"
#include "NodeTree.h"
#include "Palette.h"
#include "Surface.h"

#include <map>

namespace pelorix::stagegen {
namespace {

namespace gw = gltfwrite;

// Vertices are appended in the surface's own order, which keeps its indices valid without
// renumbering. A vertex's colour becomes the texture coordinate of its swatch's centre, so the
// three corners of a one-coloured triangle sample a single point of the palette.
gw::Primitive primitiveOf(const std::vector<Shape>& shapes, double step) {
    const Surface surface = Surface::mesh(shapes, step);
    gw::Primitive prim;
    for (std::size_t v = 0; v < surface.positions.size(); ++v) {
        const Vec3d p = surface.positions[v], n = surface.normals[v];
        prim.positions.insert(prim.positions.end(), {float(p.x), float(p.y), float(p.z)});
        prim.normals.insert(prim.normals.end(), {float(n.x), float(n.y), float(n.z)});
        const auto uv = swatchCentre(surface.colours[v]);
        prim.texcoords.insert(prim.texcoords.end(), {uv[0], uv[1]});
    }
    prim.indices = surface.indices;
    return prim;
}

// The shine of a material comes from its name, as the stage reads it.
gw::Material materialNamed(const std::string& name, const std::vector<std::uint8_t>& png) {
    // These defaults also serve any name not listed below: no metal and a roughness of 0.8.
    gw::Material m;
    m.name = name;
    m.metallic = 0;
    m.roughness = 0.8f;
    m.baseColorImage = png;
    if (name == "metal") {
        m.metallic = 1;
        m.roughness = 0.3f;
    } else if (name == "gloss") {
        m.roughness = 0.2f;
    } else if (name == "matte") {
        m.roughness = 0.95f;
    } else if (name == "glow") {
        m.emissive = {0.55f, 0.55f, 0.55f};
    } else if (name == "glass") {
        m.roughness = 0.1f;
        m.baseColor = {1, 1, 1, 0.2f};
        m.blend = true;
    }
    return m;
}

} // namespace

std::vector<std::uint8_t> buildPropModel(const Model& model, const std::vector<std::uint8_t>& png) {
    gw::Writer w;
    std::map<std::string, int> materials;
    auto materialIndex = [&](const std::string& name) {
        // The size is taken before the insertion, so the first name gets 0 and the next new one 1.
        // This must match the order of addMaterial calls, so materials have to be added through
        // this lambda alone.
        auto [it, added] = materials.try_emplace(name, int(materials.size()));
        if (added) w.addMaterial(materialNamed(name, png));
        return it->second;
    };
    if (model.wear) {
        // The map sorts by name; order keeps the materials as they first appear in the parts, and
        // so fixes the order of primitives.
        std::vector<std::string> order;
        std::map<std::string, std::vector<Shape>> byMaterial;
        for (const Part& part : model.parts) {
            if (!byMaterial.count(part.material)) order.push_back(part.material);
            for (Shape s : part.shapes) {
                // One node carries all parts, so each part's offset goes into its shapes' points.
                // The radii are sizes and stay as they are.
                s.a += part.at;
                s.b += part.at;
                s.c += part.at;
                byMaterial[part.material].push_back(s);
            }
        }
        gw::Mesh mesh{model.id, {}};
        for (const auto& name : order) {
            gw::Primitive prim = primitiveOf(byMaterial[name], model.step);
            // Skipping before materialIndex is called keeps a material without any surface from
            // being added here.
            if (prim.positions.empty()) continue;
            prim.material = materialIndex(name);
            mesh.primitives.push_back(std::move(prim));
        }
        gw::Node node;
        node.name = model.id;
        node.mesh = w.addMesh(mesh);
        w.addNode(node);
        return w.glb();
    }
    // Node 0 is the root at the floor centre; part k is node k + 1.
    NodeTree tree = nodeTree(model.parts, 1);
    gw::Node root;
    root.name = model.id;
    root.children = tree.tops;
    w.addNode(root);
    for (std::size_t k = 0; k < model.parts.size(); ++k) {
        const Part& part = model.parts[k];
        gw::Node& node = tree.nodes[k];
        if (!part.shapes.empty()) {
            gw::Primitive prim = primitiveOf(part.shapes, model.step);
            if (!prim.positions.empty()) {
                prim.material = materialIndex(part.material);
                node.mesh = w.addMesh({part.name, {prim}});
            }
        }
        // A part without a surface still gets its node: leaving it out would shift the later nodes
        // away from the indices the tree was built with.
        w.addNode(node);
    }
    w.setRoots({0});
    return w.glb();
}

} // namespace pelorix::stagegen
