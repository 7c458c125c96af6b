#pragma once
// How a geometry's surface looks: the lighting model, colours and pictures, and how it meets what is
// already drawn. Colours are linear; a picture is sRGB-encoded with straight alpha.
#include "draw/Image.h"
#include "model/Math.h"

#include <memory>
#include <string>

namespace pelorix::draw {

struct Material {
    enum class Lighting {
        physicallyBased, // metal and roughness, lit by the scene's lights
        lambert,         // diffuse only
        constant,        // unlit: the diffuse colour as it is
    };
    // alpha: premultiplied "over" what is drawn; replace: overwrites colour and alpha.
    enum class Blend { alpha, replace };
    enum class Filter { linear, nearest };

    std::string name{};
    Lighting lighting = Lighting::physicallyBased;
    Vec3f diffuse{1, 1, 1};
    std::shared_ptr<const Image> diffuseImage{}; // takes the place of the diffuse colour
    Filter filter = Filter::linear;
    Vec3f multiply{1, 1, 1}; // scales the lit colour
    float transparency = 1;  // scales the alpha
    float metalness = 0;
    float roughness = 0.5f;
    Vec3f emission{0, 0, 0};
    std::shared_ptr<const Image> emissionImage{}; // takes the place of the emission colour
    bool doubleSided = false;
    Blend blend = Blend::alpha;
    bool writesDepth = true;
    bool writesColor = true; // false: a depth-only pass that masks later draws

    // Drawn after the opaque items of its rendering order, farthest first.
    bool translucent() const { return blend == Blend::alpha && (!writesDepth || transparency < 1); }
};

} // namespace pelorix::draw
