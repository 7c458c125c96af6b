/*
 * Builds a GLTFModel from the bytes of a GLB file or from an already decoded document, and gives
 * up at the first failure. fromGLB splits and decodes the bytes, then hands the document and a
 * reader to build, which runs one small helper per kind of entry and moves each finished list into
 * the model. The order of those steps matters: children are range-checked before parents are
 * derived, cycles are ruled out before roots are chosen, and nodes are tied to meshes and skins
 * once both lists exist. Lists keep the document's order, so a document index is also a model
 * index.
 */
#include "model/GLTFModel.h"

#include "model/GLTFDocument.h"
#include "model/GLTFReader.h"
#include "platform/Utf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace pelorix {

namespace {

using Failure = GLTFFailure;

std::string numbered(const char* head, std::int64_t index, const char* tail = "") {
    return head + std::to_string(index) + tail;
}

// Document indices are signed and may hold anything, so each passes through here before it is cast
// to std::size_t and stored. With a count of 3, indices 0 to 2 pass, while -1 and 3 do not.
bool within(std::int64_t index, std::size_t count) {
    return index >= 0 && std::uint64_t(index) < count;
}

bool allFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Narrows the document's numbers to the model's single precision.
template <std::size_t N> std::array<float, N> narrowed(const GLTFDocument::Numbers& numbers) {
    // The caller must have checked that numbers holds at least N entries, since the loop reads
    // them unchecked. Values too large for a float are left for allFinite to catch.
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = float(numbers[i]);
    return out;
}

// Lets a loop treat an absent list as an empty one. The result is a reference into the optional,
// or to one shared empty vector, so the optional must outlive its use; a temporary must not be
// passed.
template <class T> const std::vector<T>& orNone(const std::optional<std::vector<T>>& list) {
    static const std::vector<T> none;
    return list ? *list : none;
}

// unsignedInt is left out on purpose of range: with these two types a joint index fits the 16 bits
// in which the model stores it.
constexpr std::array<std::int64_t, 2> jointTypes{GLTFReader::unsignedByte, GLTFReader::unsignedShort};
constexpr std::array<std::int64_t, 3> indexTypes{GLTFReader::unsignedByte, GLTFReader::unsignedShort,
                                                 GLTFReader::unsignedInt};

// The positions are read first because their count, n, is the measure for every other attribute
// and for the indices. k is the mesh index and serves only the failure texts.
Result<GLTFModel::Primitive, Failure> buildPrimitive(const GLTFDocument::Primitive& p, std::size_t k,
                                                     std::size_t materialCount, const GLTFReader& reader) {
    const auto mesh = [k](const char* tail) { return numbered("mesh ", std::int64_t(k), tail); };
    // In glTF mode 4 is the triangle list and also the default, so an absent mode passes. Strips,
    // fans, lines and points are refused rather than converted.
    if (p.mode && *p.mode != 4) return fail(Failure::unsupported(mesh(" mode ") + std::to_string(*p.mode)));
    if (p.targets && !p.targets->empty()) return fail(Failure::unsupported("morph targets"));

    GLTFModel::Primitive out;
    const auto attribute = [&p](const char* name) -> std::optional<std::int64_t> {
        const auto it = p.attributes.find(name);
        if (it == p.attributes.end()) return std::nullopt;
        return it->second;
    };

    const auto position = attribute("POSITION");
    if (!position) return fail(Failure::malformed(mesh(" no POSITION")));
    auto positions = reader.floats(*position, "VEC3");
    if (!positions) return fail(positions.problem());
    out.positions = std::move(*positions);
    // Taken after the move into out, because vertexCount works from out.positions: 72 floats make
    // 24 vertices.
    const std::size_t n = out.vertexCount();

    if (const auto joints = attribute("JOINTS_0")) {
        auto read = reader.integers(*joints, "VEC4", jointTypes);
        if (!read) return fail(read.problem());
        // Four joints per vertex: 24 vertices need exactly 96 values, and a longer list fails just
        // as a shorter one does.
        if (read->size() != 4 * n) return fail(Failure::malformed(mesh(" JOINTS_0")));
        out.joints.emplace(read->begin(), read->end());
    }

    if (p.indices) {
        auto read = reader.integers(*p.indices, "SCALAR", indexTypes);
        if (!read) return fail(read.problem());
        // An index must name an existing vertex and the list must consist of whole triangles. With
        // 24 vertices, 36 indices make 12 triangles, and an index of 24 is already one too many.
        if (read->size() % 3 != 0 ||
            std::any_of(read->begin(), read->end(), [n](std::uint32_t i) { return i >= n; }))
            return fail(Failure::malformed(mesh(" indices")));
        out.indices = std::move(*read);
    } else {
        // Unindexed geometry gets the indices 0, 1, 2 up to n - 1, so users of a primitive find an
        // index list in both cases.
        out.indices.resize(n);
        std::iota(out.indices.begin(), out.indices.end(), std::uint32_t(0));
    }

    if (p.material) {
        // Checked against the count in the document, since build reads the materials only after
        // the meshes.
        if (!within(*p.material, materialCount)) return fail(Failure::malformed(mesh(" material")));
        out.material = std::size_t(*p.material);
    }

    // One optional float attribute: its glTF name, the accessor type it must have, its floats per
    // vertex, and the field of out that receives it.
    struct Extra {
        const char* name;
        const char* type;
        std::size_t perVertex;
        std::optional<std::vector<float>>* into;
    };
    // The last member of each entry points into the local out, so out must stay where it is until
    // the loop below is done.
    const std::array<Extra, 3> extras{Extra{"NORMAL", "VEC3", 3, &out.normals},
                                      Extra{"TEXCOORD_0", "VEC2", 2, &out.texcoords},
                                      Extra{"WEIGHTS_0", "VEC4", 4, &out.weights}};
    for (const Extra& extra : extras) {
        const auto index = attribute(extra.name);
        // An absent attribute leaves its field empty; one that is present but unreadable or of the
        // wrong length fails the whole primitive.
        if (!index) continue;
        auto read = reader.floats(*index, extra.type);
        if (!read) return fail(read.problem());
        if (read->size() != extra.perVertex * n) return fail(Failure::malformed(mesh(" ") + extra.name));
        *extra.into = std::move(*read);
    }
    return out;
}

// There are three outcomes: no texture reference gives success with an empty optional, a readable
// one gives the encoded bytes, and one the reader cannot resolve gives a failure. Callers must
// test the Result before looking at the optional.
Result<std::optional<std::vector<std::uint8_t>>, Failure>
textureImage(const std::optional<GLTFDocument::TextureRef>& ref, const GLTFReader& reader) {
    if (!ref) return std::optional<std::vector<std::uint8_t>>{};
    auto bytes = reader.image(ref->index);
    if (!bytes) return fail(bytes.problem());
    return std::optional<std::vector<std::uint8_t>>(std::move(*bytes));
}

// i is the node's own index, used in failure texts and the fallback name; n is the node count that
// bounds its children. Mesh and skin stay unset here until linkMeshesAndSkins fills them.
Result<GLTFModel::Node, Failure> readNode(const GLTFDocument::Node& d, std::size_t i, std::size_t n) {
    const auto nodeText = [i](const char* tail) { return numbered("node ", std::int64_t(i), tail); };
    GLTFModel::Node node;
    if (d.matrix) {
        // A matrix that overflows single precision would pose the node at infinity: refused too.
        if (d.matrix->size() != 16) return fail(Failure::malformed(nodeText(" matrix")));
        const auto values = narrowed<16>(*d.matrix);
        if (!allFinite(values)) return fail(Failure::malformed(nodeText(" matrix")));
        node.matrix = GLTFModel::matrix(values);
    }
    // These three are read and checked even beside a matrix, so a malformed translation fails the
    // file although rest() would use the matrix. The defaults together form the identity, with the
    // rotation stored as x, y, z, w.
    const GLTFDocument::Numbers t = d.translation.value_or(GLTFDocument::Numbers{0, 0, 0});
    const GLTFDocument::Numbers r = d.rotation.value_or(GLTFDocument::Numbers{0, 0, 0, 1});
    const GLTFDocument::Numbers s = d.scale.value_or(GLTFDocument::Numbers{1, 1, 1});
    // The sizes must be settled before narrowed runs, as it indexes without a check of its own.
    if (t.size() != 3 || r.size() != 4 || s.size() != 3) return fail(Failure::malformed(nodeText(" TRS")));
    const auto tf = narrowed<3>(t);
    const auto rf = narrowed<4>(r);
    const auto sf = narrowed<3>(s);
    if (!allFinite(tf) || !allFinite(rf) || !allFinite(sf)) return fail(Failure::malformed(nodeText(" TRS")));
    node.translation = {tf[0], tf[1], tf[2]};
    node.rotation = {rf[0], rf[1], rf[2], rf[3]};
    node.scale = {sf[0], sf[1], sf[2]};
    for (std::int64_t c : orNone(d.children)) {
        // parentsOf later uses these children as subscripts without testing them again, so this
        // check must stay ahead of it.
        if (!within(c, n)) return fail(Failure::malformed(nodeText(" children")));
        node.children.push_back(std::size_t(c));
    }
    // Only an absent name is replaced: the unnamed node at index 3 becomes node_3, while a name
    // given as empty text stays empty.
    node.name = d.name ? *d.name : numbered("node_", std::int64_t(i));
    return node;
}

// Parents: a node has at most one, and is never its own.
Result<std::vector<std::optional<std::size_t>>, Failure>
parentsOf(const std::vector<GLTFModel::Node>& nodes) {
    // Inverts the child lists. The children must already be in range, which readNode sees to.
    std::vector<std::optional<std::size_t>> parents(nodes.size(), std::nullopt);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t c : nodes[i].children) {
            // A slot that is already filled means a second claim on the child, which also catches
            // a child listed twice by one node. Longer loops, such as 0 to 1 and back to 0, get
            // past this and are left to cyclic.
            if (parents[c] || c == i)
                return fail(Failure::malformed(numbered("node ", std::int64_t(c), " has two parents")));
            parents[c] = i;
        }
    return parents;
}

// Cycles: a walk up the parents that grows longer than the node count went round in a circle.
bool cyclic(const std::vector<std::optional<std::size_t>>& parents) {
    const std::size_t n = parents.size();
    std::vector<char> visited(n, 0);
    std::vector<std::size_t> path;
    for (std::size_t s = 0; s < n; ++s) {
        // Nodes cleared by an earlier walk are skipped, and a walk stops when it meets one, so
        // without a cycle each node joins a path only once.
        if (visited[s]) continue;
        path.clear();
        std::size_t at = s;
        while (!visited[at]) {
            // A path without repeats holds at most n nodes, so needing one more proves a cycle.
            // With nodes 0 and 1 as each other's parent, the path grows to 0, 1, and the third
            // step finds 2 + 1 > 2.
            if (path.size() + 1 > n) return true;
            path.push_back(at);
            if (!parents[at]) break;
            at = *parents[at];
        }
        // Marked only after the walk has ended. Marking during the walk would let a cycle stop at
        // its own first node and pass for a finished path.
        for (std::size_t p : path)
            visited[p] = 1;
    }
    return false;
}

// Roots: the chosen scene's list when it has one, else every node without a parent.
Result<std::vector<std::size_t>, Failure> rootsOf(const GLTFDocument::File& file,
                                                  const std::vector<std::optional<std::size_t>>& parents) {
    const std::size_t n = parents.size();
    std::vector<std::size_t> roots;
    // A document that names no scene gets scene 0.
    const std::int64_t scene = file.scene.value_or(0);
    const GLTFDocument::Integers* listed = nullptr;
    // A scene index out of range, or a scene without a node list, is no failure; listed stays null
    // and the parentless nodes are used. A list that is present but empty does count, and gives no
    // roots.
    if (file.scenes && within(scene, file.scenes->size()) && (*file.scenes)[std::size_t(scene)].nodes)
        listed = &*(*file.scenes)[std::size_t(scene)].nodes;
    if (listed) {
        for (std::int64_t r : *listed) {
            if (!within(r, n)) return fail(Failure::malformed("scene roots"));
            roots.push_back(std::size_t(r));
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            if (!parents[i]) roots.push_back(i);
    }
    return roots;
}

// n is the node count: a skin's joints are node indices. Their order must be kept, as the inverse
// bind matrices are matched to them by position.
Result<GLTFModel::Skin, Failure> readSkin(const GLTFDocument::Skin& d, std::size_t n, const GLTFReader& reader) {
    GLTFModel::Skin skin;
    for (std::int64_t j : d.joints) {
        if (!within(j, n)) return fail(Failure::malformed("skin joints"));
        skin.joints.push_back(std::size_t(j));
    }
    if (d.inverseBindMatrices) {
        auto floats = reader.floats(*d.inverseBindMatrices, "MAT4");
        if (!floats) return fail(floats.problem());
        // Each joint needs one matrix of 16 floats, so two joints need exactly 32, and joint 1
        // takes floats 16 to 31.
        if (floats->size() != 16 * skin.joints.size() || !allFinite(*floats))
            return fail(Failure::malformed("inverse bind matrices"));
        for (std::size_t k = 0; k < skin.joints.size(); ++k)
            skin.inverseBind.push_back(
                GLTFModel::matrix(std::span<const float>(*floats).subspan(16 * k, 16)));
    } else {
        // Without matrices in the file each joint gets the identity, which keeps inverseBind as
        // long as joints.
        skin.inverseBind.assign(skin.joints.size(), Mat4f::identity());
    }
    return skin;
}

Result<GLTFModel::Mesh, Failure> readMesh(const GLTFDocument::Mesh& d, std::size_t k, std::size_t materialCount,
                                          const GLTFReader& reader) {
    GLTFModel::Mesh mesh;
    mesh.name = d.name ? *d.name : numbered("mesh_", std::int64_t(k));
    for (const GLTFDocument::Primitive& p : d.primitives) {
        // k is the mesh index, not the primitive's, so failures in different primitives of one
        // mesh carry the same number. One bad primitive fails the mesh.
        auto primitive = buildPrimitive(p, k, materialCount, reader);
        if (!primitive) return fail(primitive.problem());
        mesh.primitives.push_back(std::move(*primitive));
    }
    return mesh;
}

Result<GLTFModel::Material, Failure> readMaterial(const GLTFDocument::Material& d, const GLTFReader& reader) {
    GLTFModel::Material material;
    // Either the whole metallic-roughness block or just its factor may be missing; both cases give
    // opaque white.
    const GLTFDocument::Numbers base = d.pbrMetallicRoughness && d.pbrMetallicRoughness->baseColorFactor
                                   ? *d.pbrMetallicRoughness->baseColorFactor
                                   : GLTFDocument::Numbers{1, 1, 1, 1};
    const GLTFDocument::Numbers emissive = d.emissiveFactor.value_or(GLTFDocument::Numbers{0, 0, 0});
    if (base.size() != 4 || emissive.size() != 3) return fail(Failure::malformed("material factors"));
    const auto bf = narrowed<4>(base);
    const auto ef = narrowed<3>(emissive);
    material.baseColor = {bf[0], bf[1], bf[2], bf[3]};
    material.emissive = {ef[0], ef[1], ef[2]};
    // Without this block metallic and roughness keep the 1 they start with in Material, the same
    // value used when only the factor is absent.
    if (const auto& pbr = d.pbrMetallicRoughness) {
        material.metallic = float(pbr->metallicFactor.value_or(1));
        material.roughness = float(pbr->roughnessFactor.value_or(1));
        auto image = textureImage(pbr->baseColorTexture, reader);
        if (!image) return fail(image.problem());
        material.baseColorImage = std::move(*image);
    }
    auto emissiveImage = textureImage(d.emissiveTexture, reader);
    if (!emissiveImage) return fail(emissiveImage.problem());
    material.emissiveImage = std::move(*emissiveImage);
    material.doubleSided = d.doubleSided.value_or(false);
    // Only BLEND sets this; an absent mode and any other, such as MASK, leave it false.
    material.blends = d.alphaMode && *d.alphaMode == "BLEND";
    material.name = d.name.value_or(std::string());
    return material;
}

// A channel of a path the model does not animate, or without a target node, is left out.
Result<GLTFModel::Clip, Failure> readClip(const GLTFDocument::Animation& a, std::size_t k, std::size_t n,
                                          const GLTFReader& reader) {
    using Path = GLTFModel::Path;
    GLTFModel::Clip clip;
    clip.name = a.name ? *a.name : numbered("clip_", std::int64_t(k));
    for (const GLTFDocument::Channel& c : a.channels) {
        // Skipped channels leave before the checks below, so a bad sampler index in one of them
        // does not fail the clip.
        if (!c.target.node) continue;
        const auto path = fromRaw<Path>(c.target.path);
        if (!path) continue;
        if (!within(*c.target.node, n) || !within(c.sampler, a.samplers.size()))
            return fail(Failure::malformed(numbered("clip ", std::int64_t(k), " channel")));
        const GLTFDocument::Sampler& sampler = a.samplers[std::size_t(c.sampler)];
        // LINEAR is the default in glTF. CUBICSPLINE is refused; it stores three values per key,
        // which would not fit the one value per key expected below.
        const std::string interpolation = sampler.interpolation.value_or("LINEAR");
        if (interpolation != "LINEAR" && interpolation != "STEP")
            return fail(Failure::unsupported(interpolation + " interpolation"));
        // Read afresh for each channel, so channels that share a sampler each own their copy of
        // the keys.
        auto times = reader.floats(sampler.input, "SCALAR");
        if (!times) return fail(times.problem());
        const bool rotation = *path == Path::rotation;
        auto values = reader.floats(sampler.output, rotation ? "VEC4" : "VEC3");
        if (!values) return fail(values.problem());
        // Key values that are not numbers would pose the node nowhere: refused like bad key times.
        const std::size_t width = rotation ? 4 : 3;
        // Three rotation keys need 12 floats, three translation keys 9. Equal neighbouring times
        // pass, since is_sorted objects only to a decrease. The test for an empty list also guards
        // the back() below.
        if (times->empty() || values->size() != width * times->size() ||
            !std::is_sorted(times->begin(), times->end()) || !allFinite(*times) || !allFinite(*values))
            return fail(Failure::malformed(numbered("clip ", std::int64_t(k), " sampler")));
        // Must come before times is moved into the channel. Channels ending at 1.5 and 2.0 give a
        // length of 2.0, and the starting 0 keeps negative times from pulling it below zero.
        clip.length = std::max(clip.length, double(times->back()));
        clip.channels.push_back(GLTFModel::Channel{std::size_t(*c.target.node), *path,
                                                   interpolation == "STEP", std::move(*times),
                                                   std::move(*values)});
    }
    return clip;
}

// A node's mesh and skin, once both lists are read.
std::optional<Failure> linkMeshesAndSkins(const std::vector<GLTFDocument::Node>& docNodes, std::size_t meshCount,
                                          std::size_t skinCount, std::vector<GLTFModel::Node>& nodes) {
    // Expects nodes to match docNodes entry for entry, as readEach leaves them. An empty return
    // means success; on failure some nodes may already be linked, and build then drops the model.
    for (std::size_t i = 0; i < docNodes.size(); ++i) {
        const GLTFDocument::Node& d = docNodes[i];
        if ((d.mesh && !within(*d.mesh, meshCount)) || (d.skin && !within(*d.skin, skinCount)))
            return Failure::malformed("node mesh or skin");
        if (d.mesh) nodes[i].mesh = std::size_t(*d.mesh);
        if (d.skin) nodes[i].skin = std::size_t(*d.skin);
    }
    return std::nullopt;
}

// Each entry of a document list read in order, given its index; the first failure stops the reading.
template <class T, class Doc, class Read>
Result<std::vector<T>, Failure> readEach(const std::vector<Doc>& list, Read read) {
    // Entry k of the result comes from entry k of the list, with none left out. This is what lets
    // document indices be stored in the model unchanged.
    std::vector<T> out;
    out.reserve(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        auto entry = read(list[k], k);
        if (!entry) return fail(entry.problem());
        out.push_back(std::move(*entry));
    }
    return out;
}

} // namespace

Mat4f GLTFModel::Node::rest() const {
    return matrix ? *matrix : compose(translation, rotation, scale);
}

Result<GLTFModel, GLTFFailure> GLTFModel::fromGLB(std::span<const std::uint8_t> glb) {
    auto chunks = GLTFDocument::splitChunks(glb);
    if (!chunks) return fail(chunks.problem());
    const auto file = GLTFDocument::decodeDocument(chunks->json);
    if (!file) return fail(Failure::malformed("JSON"));
    // file and chunks both stay alive in this function until build returns, so the reader can work
    // from them throughout.
    const GLTFReader reader(*file, chunks->bin);
    return build(*file, reader);
}

Result<GLTFModel, GLTFFailure> GLTFModel::build(const GLTFDocument::File& file, const GLTFReader& reader) {
    GLTFModel model;
    // One entry in extensionsUsed is enough to refuse the file, even if the document does not list
    // it as required.
    if (file.extensionsUsed && !file.extensionsUsed->empty()) return fail(Failure::unsupported("extensions"));

    const auto& docNodes = orNone(file.nodes);
    const std::size_t n = docNodes.size();
    auto nodes =
        readEach<Node>(docNodes, [n](const GLTFDocument::Node& d, std::size_t i) { return readNode(d, i, n); });
    if (!nodes) return fail(nodes.problem());
    model.nodes_ = std::move(*nodes);
    auto parents = parentsOf(model.nodes_);
    if (!parents) return fail(parents.problem());
    model.parents_ = std::move(*parents);
    // Must follow parentsOf and come before the model is used: code that follows parents upwards
    // would never end in a cycle.
    if (cyclic(model.parents_)) return fail(Failure::malformed("node cycle"));
    // emplace keeps an existing entry, so among nodes of equal name the lowest index wins. This
    // holds for sanitised names too: arm.L and armL both become armL, and the earlier node is the
    // one found.
    for (std::size_t i = 0; i < n; ++i) {
        model.byName_.emplace(model.nodes_[i].name, i);
        model.bySanitizedName_.emplace(sanitized(model.nodes_[i].name), i);
    }
    auto roots = rootsOf(file, model.parents_);
    if (!roots) return fail(roots.problem());
    model.roots_ = std::move(*roots);

    auto skins = readEach<Skin>(orNone(file.skins),
                                [&](const GLTFDocument::Skin& d, std::size_t) { return readSkin(d, n, reader); });
    if (!skins) return fail(skins.problem());
    model.skins_ = std::move(*skins);
    // Taken from the document because the materials are read further down; readEach gives
    // model.materials_ this same length.
    const std::size_t materialCount = orNone(file.materials).size();
    auto meshes = readEach<Mesh>(orNone(file.meshes), [&](const GLTFDocument::Mesh& d, std::size_t k) {
        return readMesh(d, k, materialCount, reader);
    });
    if (!meshes) return fail(meshes.problem());
    model.meshes_ = std::move(*meshes);
    // Needs the final mesh and skin counts, hence its place after both lists.
    if (auto failure = linkMeshesAndSkins(docNodes, model.meshes_.size(), model.skins_.size(), model.nodes_))
        return fail(*failure);
    auto materials = readEach<Material>(orNone(file.materials), [&](const GLTFDocument::Material& d, std::size_t) {
        return readMaterial(d, reader);
    });
    if (!materials) return fail(materials.problem());
    model.materials_ = std::move(*materials);
    auto clips = readEach<Clip>(orNone(file.animations), [&](const GLTFDocument::Animation& a, std::size_t k) {
        return readClip(a, k, n, reader);
    });
    if (!clips) return fail(clips.problem());
    model.clips_ = std::move(*clips);
    return model;
}

std::string GLTFModel::sanitized(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // The callback gets the byte position and length of each scalar, so kept characters are copied
    // as their original bytes. Each white space scalar gives its own underscore, and a return
    // merely moves on to the next scalar: "a  b.c" with two spaces gives "a__bc".
    Utf::forEachScalar(name, [&](char32_t scalar, std::size_t at, std::size_t length) {
        // The Unicode White_Space property.
        const bool space = (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x20 || scalar == 0x85 ||
                           scalar == 0xA0 || scalar == 0x1680 || (scalar >= 0x2000 && scalar <= 0x200A) ||
                           scalar == 0x2028 || scalar == 0x2029 || scalar == 0x202F || scalar == 0x205F ||
                           scalar == 0x3000;
        if (space)
            out += '_';
        else if (scalar == '[' || scalar == ']' || scalar == '.' || scalar == ':' || scalar == '/')
            return;
        else
            out.append(name.substr(at, length));
    });
    return out;
}

Mat4f GLTFModel::matrix(std::span<const float> values) {
    // Starts as the identity, and the given values overwrite it from the front: four values
    // replace just the first column. Values beyond the sixteenth are ignored.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy_n(values.begin(), std::min<std::size_t>(values.size(), 16), m.begin());
    return Mat4f::fromColumnMajor(m.data());
}

Mat4f GLTFModel::compose(Vec3f translation, Quatf rotation, Vec3f scale) {
    return Mat4f::compose(translation, rotation, scale);
}

} // namespace pelorix
