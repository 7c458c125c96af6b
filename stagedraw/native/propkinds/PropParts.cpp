/*
 * Supplies the numeric guards and node builders that prop kinds share when they make and pose
 * their records. Posing ties one record to one prop for the length of a pose: its constructor
 * copies the numbers, or takes an empty set, and works out the height share, while place and fade
 * write straight into the record. It holds references to the record, the prop and the
 * surroundings, so it must not outlive them.
 */
#include "native/propkinds/PropParts.h"

#include "draw/ColorSpace.h"

#include <algorithm>
#include <cmath>

namespace pelorix::propkinds {

std::optional<double> number(const Numbers& numbers, const char* key) {
    const auto it = numbers.find(key);
    return it == numbers.end() ? std::nullopt : std::optional(it->second);
}

double clamped(double v) { return v > 0 ? std::min(v, 1.0) : 0; }

float bounded(double v) {
    constexpr double most = 1e6;
    // The finite test comes first because std::clamp lets NaN through. An infinity becomes 0, not
    // the limit, while 2e6 becomes 1e6.
    return std::isfinite(v) ? float(std::clamp(v, -most, most)) : 0.0f;
}

Quatf euler(double x, double y, double z) {
    // Rotations do not commute, so this order of y, x, z is part of what the angles mean.
    return Quatf::axisAngle({0, 1, 0}, bounded(y)) * Quatf::axisAngle({1, 0, 0}, bounded(x)) *
           Quatf::axisAngle({0, 0, 1}, bounded(z));
}

float ratio(double height, double built) {
    // A prop of height 300 on a record built at 150 gives 2. A height of 0 or less falls back to 1
    // on the next line, and larger shares stop at 1e4.
    const double s = built > 0 ? height / built : 1;
    return std::isfinite(s) && s > 0 ? float(std::min(s, 1e4)) : 1.0f;
}

void walk(draw::Node& node, const std::function<void(draw::Node&)>& visit) {
    visit(node);
    // The children are read after the visit, so those the visit adds to this node are walked too.
    for (const auto& child : node.children())
        walk(*child, visit);
}

std::shared_ptr<draw::Material> lit(std::uint32_t rgb) {
    auto m = std::make_shared<draw::Material>();
    m->lighting = draw::Material::Lighting::lambert;
    m->diffuse = draw::linearFromRGB(rgb);
    return m;
}

std::unique_ptr<draw::Node> shapeNode(Primitives::Shape shape, std::shared_ptr<draw::Material> material, Vec3f at) {
    auto node = std::make_unique<draw::Node>();
    node->geometry = std::make_shared<draw::Geometry>(draw::Geometry{std::move(shape), std::move(material)});
    node->setPosition(at);
    return node;
}

std::shared_ptr<draw::Material> stageMaterial(const draw::Material& source) {
    auto m = std::make_shared<draw::Material>();
    m->name = source.name;
    if (source.name == "glow") {
        m->lighting = draw::Material::Lighting::constant;
        // A glowing part with neither an emission image nor a colour other than black shows its
        // diffuse look, still unlit.
        const bool emits = source.emissionImage || source.emission != Vec3f{0, 0, 0};
        m->diffuse = emits ? source.emission : source.diffuse;
        m->diffuseImage = emits ? source.emissionImage : source.diffuseImage;
    } else {
        m->lighting = draw::Material::Lighting::lambert;
        m->diffuse = source.diffuse;
        m->diffuseImage = source.diffuseImage;
    }
    m->doubleSided = source.doubleSided;
    m->blend = draw::Material::Blend::alpha;
    return m;
}

Posing::Posing(BuiltProp& b, const Prop& p, const Surroundings& a)
    : built(b), prop(p), around(a), numbers(p.numbers.value_or(Numbers{})), node(*b.node),
      share(ratio(p.height, b.height)), H(a.windowHeight) {}

// Props count y downwards and the scene upwards: in a window 800 high, y 200 lands at 600.
void Posing::place(double z) const { node.setPosition({bounded(prop.x), bounded(H - prop.y), bounded(z)}); }

void Posing::fade(double a) const {
    for (const auto& m : built.materials)
        m->transparency = float(a);
}

} // namespace pelorix::propkinds
