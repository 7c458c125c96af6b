// The coded props built of the shapes: the bug, the rock group and the picnic.
#include "scene/NativeShapes.h"

#include "draw/ColorSpace.h"
#include "props/BugLook.h"
#include "props/Primitives.h"
#include "props/RockLook.h"

#include <algorithm>
#include <numbers>

namespace pelorix {

// Both pictures are converted to top-row-first, straight-alpha images of the same size. Only the
// first goes onto the material; the pair is returned so that the caller can swap them there.
NativeShapes::Bug NativeShapes::bug() {
    Bug out;
    for (const bool up : {true, false}) {
        const std::vector<std::uint8_t> picture = BugLook::picture(up);
        auto image = std::make_shared<draw::Image>();
        image->width = image->height = BugLook::texels;
        image->pixels.resize(picture.size());
        // The picture keeps its bottom row first; an image keeps its top row first.
        const std::size_t row = std::size_t(BugLook::texels) * 4;
        for (std::size_t y = 0; y < std::size_t(BugLook::texels); ++y)
            std::copy_n(picture.data() + (BugLook::texels - 1 - y) * row, row, image->pixels.data() + y * row);
        // Pictures are drawn with straight alpha; the look paints premultiplied texels.
        for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
            // Division by alpha undoes the premultiplying, with alpha / 2 added to round to
            // nearest: a channel of 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at 255
            // covers a channel larger than its alpha, and a fully clear texel becomes black
            // instead of dividing by zero.
            const int alpha = image->pixels[i + 3];
            for (std::size_t c = 0; c < 3; ++c)
                image->pixels[i + c] =
                    alpha > 0 ? std::uint8_t(std::min(255, (image->pixels[i + c] * 255 + alpha / 2) / alpha)) : 0;
        }
        out.pictures.push_back(std::move(image));
    }
    auto material = std::make_shared<draw::Material>();
    material->name = "bug";
    material->lighting = draw::Material::Lighting::constant;
    material->diffuseImage = out.pictures.front();
    material->filter = draw::Material::Filter::nearest;
    material->doubleSided = true;
    material->blend = draw::Material::Blend::alpha;
    material->writesDepth = false;
    auto node = std::make_unique<draw::Node>("bug");
    node->geometry = std::make_shared<draw::Geometry>(draw::Geometry{Primitives::plane(1, 1), material});
    out.made.node = std::move(node);
    out.made.materials = {material};
    return out;
}

// Group nodes are made first, then each part is hung under its group, so a part's matrix counts
// from the group's place and moving a group carries its parts along.
NativeShapes::Made NativeShapes::rock(double h) {
    Made made;
    made.node = std::make_unique<draw::Node>("rock");
    const auto ball = sphere(RockLook::ballSegments[0], RockLook::ballSegments[1], std::numbers::pi);
    const auto dome = sphere(RockLook::moundSegments[0], RockLook::moundSegments[1], std::numbers::pi / 2);
    std::map<RockLook::Group, draw::Node*> groups;
    // Every group that a part can carry has to be in this list, since the lookup further down
    // would otherwise create a null entry and call through it. The none group gets a node like the
    // others but is not entered in named.
    for (const auto group : {RockLook::Group::boulder, RockLook::Group::plant, RockLook::Group::mound,
                             RockLook::Group::none}) {
        auto node = std::make_unique<draw::Node>(std::string(RockLook::name(group)));
        node->setPosition(RockLook::groupPlace(group, h).as<float>());
        draw::Node* held = made.node->addChild(std::move(node));
        groups[group] = held;
        if (group != RockLook::Group::none) made.named[std::string(RockLook::name(group))] = held;
    }
    std::map<std::uint32_t, std::shared_ptr<draw::Material>> byColour;
    for (const RockLook::Part& part : RockLook::parts(h)) {
        // The reference is to the map's own slot, so filling it in makes the material available to
        // later parts of the same colour. Each colour thus adds one entry to made.materials, and a
        // change to that material shows on all parts that share it.
        auto& material = byColour[part.colour];
        if (!material) {
            material = std::make_shared<draw::Material>();
            material->lighting = draw::Material::Lighting::lambert;
            material->diffuse = draw::linearFromRGB(part.colour);
            material->blend = draw::Material::Blend::alpha;
            made.materials.push_back(material);
        }
        auto node = std::make_unique<draw::Node>();
        // Parts of one kind share a single mesh and differ only in material and transform.
        node->geometry = std::make_shared<draw::Geometry>(
            draw::Geometry{part.shape == RockLook::Shape::ball ? ball : dome, material});
        node->setTransform(part.matrix.as<float>());
        groups[part.group]->addChild(std::move(node));
    }
    return made;
}

std::optional<NativeShapes::Made> NativeShapes::picnic(std::string_view name) {
    std::vector<Part> parts;
    std::shared_ptr<draw::Material> material;
    if (name == "blanket") {
        constexpr auto cloth = PicnicLook::blanket;
        // One pixel a cell is enough here: the image is repeat[0] by repeat[1] pixels, and nearest
        // sampling keeps the borders between cells sharp when it is stretched over the plane.
        material = pattern([](double u, double v) {
                               constexpr auto c = PicnicLook::blanket;
                               return PicnicLook::colour(0, u, v, c.a, c.b, c.repeat);
                           },
                           cloth.repeat, 1);
        parts.push_back({Primitives::plane(cloth.w, cloth.h), material,
                         Mat4f::translation({0, float(cloth.y), float(-PicnicLook::behind)})});
    } else if (name == "basket") {
        constexpr auto basket = PicnicLook::basket;
        constexpr auto handle = PicnicLook::handle;
        // The basket's cells are 25 pixels wide and high, so the painter is asked for 625 points
        // within each cell rather than one.
        material = pattern([](double u, double v) {
                               constexpr auto c = PicnicLook::basket;
                               return PicnicLook::colour(1, u, v, c.a, c.b, c.repeat);
                           },
                           basket.repeat, 25);
        // This z is greater than the blanket's by basketNearer.
        const float z = float(-(PicnicLook::behind - PicnicLook::basketNearer));
        // Raising the box by half its height puts its bottom at y = 0, given a box built about its
        // centre.
        parts.push_back({Primitives::box(basket.w, basket.h, basket.d), material,
                         Mat4f::translation({0, float(basket.h / 2), z})});
        // 0.7071 is the sine and cosine of 45°, half the angle, so the quaternion is a quarter
        // turn that tips the ring out of the plane it was built in. The handle uses the box's z
        // and material.
        parts.push_back({Primitives::torus(handle.ring, handle.pipe, 32, 6), material,
                         Mat4f::compose({0, float(handle.y), z}, Quatf{0.70710677f, 0, 0, 0.7071068f}, {1, 1, 1})});
    } else {
        // An unknown name leaves before any node is built, so the code below can rely on a
        // material and at least one part.
        return std::nullopt;
    }
    Made made;
    made.node = capped(parts);
    made.node->name = std::string(name);
    // One entry is enough, since the basket and its handle share the material. The depth-only
    // material that capped makes is not listed, so a caller that fades this list leaves the depth
    // pass as it is.
    made.materials = {material};
    return made;
}

} // namespace pelorix
