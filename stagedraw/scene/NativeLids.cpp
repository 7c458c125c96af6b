/*
 * Paints a lid picture in memory, hangs a textured disc before each eye, then squashes and shifts
 * those discs as the eyes close. make builds one geometry and one material that the discs share,
 * and gives each eye two nodes: an outer holder that fixes place and turn, and an inner disc that
 * set rescales. The node tree owns these nodes while the object keeps plain pointers to them, so
 * the tree must outlive the calls to set. The holders start hidden until set shows them.
 */
#include "scene/NativeLids.h"

#include "draw/GeometrySource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pelorix {

namespace {

constexpr int side = Eyelids::side;

// Each channel is scaled and rounded to a whole 8-bit level before it becomes a share of 1: 200 at
// a factor of 0.9 gives 180, then about 0.706.
std::array<double, 3> channels(std::uint32_t rgb, double factor) {
    const auto channel = [&](int shift) { return std::round(double((rgb >> shift) & 0xFF) * factor) / 255; };
    return {channel(16), channel(8), channel(0)};
}

// Distance from p to the segment a–b.
double toSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // A segment of no length leaves t at 0, so the distance is taken to a and nothing is divided
    // by zero. The clamp that follows gives the stroke its round ends.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

draw::Image NativeLids::texture(const Eyelids& eyes) {
    const double s = side;
    const auto lid = channels(eyes.lid, Eyelids::shade);
    const auto lash = channels(eyes.lash, 1);

    // The lash line: an arc of the ellipse of radii (0.25, 0.21) of the side about (0.5, 0.41), from
    // 0.12π to 0.88π, sagging downward (rows grow downward), stroked 0.07 of the side wide with round
    // ends.
    constexpr int pieces = 96;
    const double start = 0.12 * std::numbers::pi, sweep = 0.76 * std::numbers::pi;
    const double cx = 0.5 * s, cy = 0.41 * s, rx = 0.25 * s, ry = 0.21 * s, half = 0.07 * s / 2;
    std::array<std::array<double, 2>, pieces + 1> arc{};
    for (int i = 0; i <= pieces; ++i) {
        const double t = start + sweep * i / pieces;
        arc[std::size_t(i)] = {cx + rx * std::cos(t), cy + ry * std::sin(t)};
    }

    const double solid = Eyelids::solid * s / 2, rim = s / 2;
    draw::Image image;
    image.width = side;
    image.height = side;
    image.pixels.resize(std::size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            double d = 1e9;
            for (int i = 0; i < pieces; ++i)
                d = std::min(d, toSegment(px, py, arc[std::size_t(i)][0], arc[std::size_t(i)][1],
                                          arc[std::size_t(i) + 1][0], arc[std::size_t(i) + 1][1]));
            // The edge is softened over one pixel: with a side of 96, half is 3.36, so the ink is
            // full up to a distance of 2.86 and gone from 3.86 on.
            const double ink = std::clamp(half - d + 0.5, 0.0, 1.0);
            const double r = std::hypot(px - s / 2, py - s / 2);
            const double alpha = r <= solid ? 1 : r >= rim ? 0 : 1 - (r - solid) / (rim - solid);
            std::uint8_t* out = image.pixels.data() + (std::size_t(y) * side + std::size_t(x)) * 4;
            // The lash is mixed into the colour alone and the fade goes into alpha alone, so the
            // texels carry straight alpha.
            for (std::size_t c = 0; c < 3; ++c)
                out[c] = std::uint8_t(std::lround(255 * (lid[c] + (lash[c] - lid[c]) * ink)));
            out[3] = std::uint8_t(std::lround(255 * alpha));
        }
    }
    return image;
}

std::optional<NativeLids> NativeLids::make(const Eyelids& eyes, const GLTFModel& model,
                                           const std::vector<draw::Node*>& nodes) {
    // A missing bone, an index past the node list or a null entry ends here, before anything is
    // attached to the tree.
    const auto bone = model.node(eyes.bone);
    if (!bone || *bone >= nodes.size() || !nodes[*bone]) return std::nullopt;

    const Eyelids::Mesh mesh = Eyelids::disc();
    std::vector<float> positions, normals, texcoords;
    for (const Vec3d& p : mesh.positions)
        positions.insert(positions.end(), {float(p.x), float(p.y), float(p.z)});
    for (const Vec3d& n : mesh.normals)
        normals.insert(normals.end(), {float(n.x), float(n.y), float(n.z)});
    // The picture's top row lies toward the lid's up side.
    for (const Vec2d& uv : mesh.uvs)
        texcoords.insert(texcoords.end(), {float(uv.x), float(1 - uv.y)});
    auto source = std::make_shared<const draw::GeometrySource>(std::move(positions), std::move(normals),
                                                               std::move(texcoords), mesh.indices);

    auto material = std::make_shared<draw::Material>();
    material->name = "lid";
    material->lighting = draw::Material::Lighting::physicallyBased;
    if (auto picture = texture(eyes); picture.valid())
        material->diffuseImage = std::make_shared<const draw::Image>(std::move(picture));
    material->roughness = 0.9f;
    material->metalness = 0;
    material->blend = draw::Material::Blend::alpha;
    material->writesDepth = false;

    NativeLids lids(eyes);
    for (const Eyelids::Holder& h : eyes.holders()) {
        auto holder = std::make_unique<draw::Node>("lid");
        holder->setPosition(h.position.as<float>());
        holder->setOrientation(h.rotation.as<float>());
        holder->hidden = true;
        auto disc = std::make_unique<draw::Node>();
        disc->geometry = std::make_shared<draw::Geometry>(draw::Geometry{source, material});
        disc->setScale(h.scale.as<float>());
        disc->renderingOrder = 10;
        // The disc has to go in first, because the holder is moved away on the next line. Both
        // vectors grow together, so one index means the same eye in each.
        lids.lids_.push_back(holder->addChild(std::move(disc)));
        lids.holders_.push_back(nodes[*bone]->addChild(std::move(holder)));
    }
    return lids;
}

void NativeLids::set(double closing) {
    if (holders_.empty()) return;
    // NaN fails the comparison and so counts as open.
    const double c = closing > 0 ? std::min(closing, 1.0) : 0;
    const double b = Eyelids::reach * eyes_.size.y;
    for (std::size_t i = 0; i < holders_.size() && i < lids_.size(); ++i) {
        holders_[i]->hidden = c <= 0.01;
        const Vec3f scale = lids_[i]->scale(), at = lids_[i]->position();
        // Scale and offset add up to b, so a mesh point at y = 1 stays at height b while the rest
        // comes down. At c = 0.25 the disc is 0.25b high in scale and sits at 0.75b; at c = 1 it
        // has the full scale b and sits at 0. The x and z values set by make are read back and
        // kept.
        lids_[i]->setScale({scale.x, float(c * b), scale.z});
        lids_[i]->setPosition({at.x, float((1 - c) * b), at.z});
    }
}

} // namespace pelorix
