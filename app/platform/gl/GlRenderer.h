#pragma once
// Draws a scene graph with OpenGL ES 3.0 (the part WebGL 2 also has, so it builds for the web
// stage as well), in whatever context is current: the app's, or a headless one. It draws into a
// multisampled target of its own, cleared to transparent, with premultiplied alpha (the pet floats
// on the desktop), skins on the GPU, and reads the pixels back.
//
// Every call needs the context the renderer was made in to be current. GPU copies of geometry,
// skin lists and pictures are kept while the graph keeps their sources alive.
#include "draw/DrawList.h"
#include "draw/Image.h"
#include "draw/Node.h"
#include "platform/Result.h"

#include <GLES3/gl3.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace pelorix::gl {

class GlRenderer {
  public:
    // The most directional lights one draw takes; further ones are left out.
    static constexpr int maxLamps = 8;
    // The most bones one skinner moves; a skinner with more is drawn at rest.
    static constexpr int maxBones = 256;

    static Result<std::unique_ptr<GlRenderer>> make();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Sizes the target (at most 4 samples, fewer when the driver offers fewer); false when refused.
    bool resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

    // Draws the tree under root as the camera node sees it.
    void render(const draw::Node& root, const draw::Node& camera);
    // The drawn pixels: premultiplied RGBA, rows from the top.
    draw::Image read();
    // The drawn pixels of a rectangle whose top left corner is (x, y) pixels from the frame's top left;
    // empty when the rectangle does not lie wholly inside the frame.
    draw::Image read(int x, int y, int width, int height);
    // Copies the drawn frame into a framebuffer of the current context (0: the window's), its lower
    // left corner at (x, y) pixels there; false without a frame. The caller's bindings are kept.
    bool copyTo(GLuint framebuffer, int x, int y);

  private:
    struct SourceBuffers {
        std::weak_ptr<const void> owner;
        GLuint buffers[4] = {0, 0, 0, 0}; // positions, normals, texcoords, indices
        GLsizei count = 0;
    };
    struct SkinBuffers {
        std::weak_ptr<const void> joints, weights;
        GLuint buffers[2] = {0, 0};
    };
    struct VertexArray {
        std::weak_ptr<const void> source, joints, weights;
        GLuint vao = 0;
    };
    struct Texture {
        std::weak_ptr<const void> owner;
        GLuint texture = 0;
    };
    struct Uniforms {
        GLint model, normalMatrix, viewProjection, boneCount, paletteRow, palette;
        GLint lighting, diffuse, diffuseMapped, diffuseMap, multiply, transparency, metalness, roughness;
        GLint emission, emissionMapped, emissionMap, ambient, lampCount, lampToward, lampRadiance, eye;
    };

    GlRenderer() = default;
    bool build();
    void releaseTarget();
    void sweep();
    const SourceBuffers& sourceBuffers(const std::shared_ptr<const draw::GeometrySource>& source);
    const SkinBuffers& skinBuffers(const draw::Skinner& skinner);
    GLuint vertexArray(const std::shared_ptr<const draw::GeometrySource>& source, const draw::Skinner* skinner);
    GLuint texture(const std::shared_ptr<const draw::Image>& image);
    void uploadPalette(const draw::DrawList& list, std::vector<int>& rows);
    void draw(const draw::DrawList::Item& item, int paletteRow);

    GLuint program_ = 0;
    Uniforms u_{};
    GLuint palette_ = 0;
    int paletteRows_ = 0;
    std::vector<float> paletteData_;

    int width_ = 0, height_ = 0, samples_ = 0;
    GLuint drawFramebuffer_ = 0, colorSamples_ = 0, depthSamples_ = 0;
    GLuint readFramebuffer_ = 0, colorResolved_ = 0;

    std::map<const void*, SourceBuffers> sources_;
    std::map<const void*, SkinBuffers> skins_;
    std::map<std::pair<const void*, const void*>, VertexArray> arrays_;
    std::map<const void*, Texture> textures_;
};

} // namespace pelorix::gl
