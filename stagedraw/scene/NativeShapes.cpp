/*
 * Generates sphere meshes, painted textures and two-pass translucent nodes from plain numbers and
 * callbacks. The parts given to capped bring their own shape and material, which may come from
 * sphere and pattern or from elsewhere. Sizes are clamped or checked before memory is filled, so
 * odd input yields a small mesh or a material without a picture.
 */
#include "scene/NativeShapes.h"

#include "draw/ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix {

Vec3f NativeShapes::cappedColour(std::uint32_t rgb) { return draw::linearFromRGB(rgb); }

std::shared_ptr<const draw::GeometrySource> NativeShapes::sphere(int segments, int rings, double theta) {
    segments = std::max(segments, 1);
    rings = std::max(rings, 1);
    // A theta that is not finite becomes π, the whole sphere.
    theta = std::clamp(std::isfinite(theta) ? theta : std::numbers::pi, 0.0, std::numbers::pi);
    std::vector<float> positions;
    for (int i = 0; i <= rings; ++i) {
        const double polar = double(i) / rings * theta;
        // The loop runs one column past the last segment, so the seam has two vertices in the same
        // place and a row holds segments + 1 of them.
        for (int j = 0; j <= segments; ++j) {
            const double around = double(j) / segments * 2 * std::numbers::pi;
            positions.insert(positions.end(), {float(-std::cos(around) * std::sin(polar)), float(std::cos(polar)),
                                               float(std::sin(around) * std::sin(polar))});
        }
    }
    std::vector<std::uint32_t> indices;
    const bool closed = theta >= std::numbers::pi;
    for (int g = 0; g < rings; ++g)
        for (int n = 0; n < segments; ++n) {
            // t is a vertex in the upper row and u the one below it. With 8 segments, g = 1 and n
            // = 2 give t = 11 and u = 20, hence the triangles (12, 11, 21) and (11, 20, 21). A
            // closed sphere with a single ring gets no triangles, as both are then left out.
            const auto t = std::uint32_t(g * (segments + 1) + n), u = std::uint32_t((g + 1) * (segments + 1) + n);
            // The triangles that would meet in a point at a pole are left out.
            if (g > 0) indices.insert(indices.end(), {t + 1, t, u + 1});
            if (!(g == rings - 1 && closed)) indices.insert(indices.end(), {t, u, u + 1});
        }
    // On a unit sphere a point is its own normal.
    std::vector<float> normals = positions;
    return std::make_shared<const draw::GeometrySource>(std::move(positions), std::move(normals),
                                                        std::vector<float>{}, std::move(indices));
}

// The rendering order, not the order of adding, puts the depth nodes (2000) ahead of the coloured
// ones (2001). As this holds across all parts, they hide one another's covered surfaces as well as
// their own backs. Each pair shares shape and transform so that the depths match.
std::unique_ptr<draw::Node> NativeShapes::capped(const std::vector<Part>& parts) {
    auto node = std::make_unique<draw::Node>();
    auto depthOnly = std::make_shared<draw::Material>();
    depthOnly->name = "depth";
    depthOnly->lighting = draw::Material::Lighting::constant;
    depthOnly->writesColor = false;
    depthOnly->writesDepth = true;
    depthOnly->blend = draw::Material::Blend::replace;
    for (const Part& part : parts) {
        auto coloured = std::make_unique<draw::Node>();
        coloured->geometry = std::make_shared<draw::Geometry>(draw::Geometry{part.shape, part.material});
        coloured->setTransform(part.transform);
        coloured->renderingOrder = 2001;
        node->addChild(std::move(coloured));
        auto depth = std::make_unique<draw::Node>();
        depth->geometry = std::make_shared<draw::Geometry>(draw::Geometry{part.shape, depthOnly});
        depth->setTransform(part.transform);
        depth->renderingOrder = 2000;
        node->addChild(std::move(depth));
    }
    return node;
}

std::shared_ptr<draw::Material> NativeShapes::pattern(const Painter& paint, std::array<int, 2> repeat, int cells) {
    auto material = std::make_shared<draw::Material>();
    material->name = "pattern";
    material->lighting = draw::Material::Lighting::constant;
    material->filter = draw::Material::Filter::nearest;
    material->transparency = alphaCap;
    material->blend = draw::Material::Blend::alpha;
    material->writesDepth = false;
    const int w = std::max(repeat[0], 0) * std::max(cells, 0), h = std::max(repeat[1], 0) * std::max(cells, 0);
    // A size outside 1 to 4096 or an empty painter gives back the material without a picture.
    if (w < 1 || h < 1 || w > 4096 || h > 4096 || !paint) return material;
    auto image = std::make_shared<draw::Image>();
    image->width = w;
    image->height = h;
    image->pixels.assign(std::size_t(w) * std::size_t(h) * 4, 255);
    for (int g = 0; g < h; ++g)
        for (int i = 0; i < w; ++i) {
            // Colours are sampled at pixel centres, and v is turned over because row 0 is the top:
            // with h = 4 the first row gets v = 0.875. Alpha stays at the 255 filled in above, so
            // the translucency comes from the material alone.
            const auto colour = paint((i + 0.5) / w, 1 - (g + 0.5) / h);
            std::uint8_t* out = image->pixels.data() + (std::size_t(g) * std::size_t(w) + std::size_t(i)) * 4;
            for (std::size_t c = 0; c < 3; ++c)
                out[c] = std::uint8_t(std::lround(std::clamp(std::isfinite(colour[c]) ? colour[c] : 0.0, 0.0, 1.0) * 255));
        }
    material->diffuseImage = std::move(image);
    return material;
}

} // namespace pelorix
