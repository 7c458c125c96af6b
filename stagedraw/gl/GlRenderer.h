#pragma once
// Draws a scene graph with OpenGL ES 3.0 (the part WebGL 2 also has, so it builds for the web
// stage as well), in whatever context is current: the app's, or a headless one. It draws into a
// target of its own, cleared to transparent, with premultiplied alpha (the pet floats on the
// desktop), skins on the GPU, and reads the pixels back: all of them, or only the few a pick tests.
// Edges are smoothed by multisampling where samples are cheap (GPUs); elsewhere the frame is drawn
// with one sample a pixel and a pass over the drawn picture smooths its edges as it is read, at a
// small part of what four samples cost a software rasterizer.
// There, too, the opaque lit surfaces are drawn first into a picture of what their lighting needs
// (colour, normal, which material) and each covered pixel is lit once from them: most of the pet's
// triangles are smaller than a pixel, and a software rasterizer shades a block of 4 x 4 pixels for
// each triangle that touches it, so lit while drawn, a pixel would be lit about ten times over.
//
// Every call needs the context the renderer was made in to be current, and leaves the context's
// state as the caller had it (framebuffers, program, textures, switches, pixel transfers), so the
// renderer can share a context with other drawing; a renderer made for a context of its own skips
// that. GPU copies of geometry, skin lists and pictures
// are kept while the graph keeps their sources alive.
#include "draw/Box.h"
#include "draw/DrawList.h"
#include "draw/Image.h"
#include "draw/Node.h"
#include "platform/Result.h"

#include <GLES3/gl3.h>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::gl {

// Compiles the two shaders and links them in the current context: the program, or 0 with the
// driver's message in `log` when either does not compile or the link fails.
GLuint linkProgram(const std::string& vertex, const std::string& fragment, std::string& log);

class GlRenderer {
  public:
    // The most directional lights one draw takes; further ones are left out.
    static constexpr int maxLamps = 8;
    // The most bones one skinner moves; a skinner with more is drawn at rest.
    static constexpr int maxBones = 256;

    // Whether others draw in the renderer's context too. A renderer that has its context to itself
    // (the web page's canvas) does not read the caller's state to put it back after each call: it
    // sets what its drawing needs and leaves the rest as its last call did. Under WebGL, each state
    // read waits for the browser's GPU process.
    enum class Context { shared, own };

    static Result<std::unique_ptr<GlRenderer>> make(Context context = Context::shared);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The sample count a driver draws at unless told otherwise, from its renderer name and most
    // samples: none on a software rasterizer, where four samples (the fewest llvmpipe offers)
    // triple a frame, else 4 (fewer when the driver offers fewer).
    static int samplesFor(std::string_view renderer, int maxSamples);
    // Whether a driver of that renderer name draws on the processor rather than a GPU.
    static bool softwareRasterizer(std::string_view renderer);
    // A vertex array whose attribute 0 reads 2D points (x, y pairs) from a static buffer made for it.
    // Draws that place their corners themselves take one too: WebGL emulates a draw without an
    // enabled attribute 0 at a cost, and warns on every one. Both names are 0 when GL made none.
    static GLuint pointsArray(const std::vector<GLfloat>& points, GLuint& buffer);

    // Sizes the target, with the sample count samplesFor gives for this driver; false when refused.
    bool resize(int width, int height);
    // The same with a sample count of the caller's (0 for none, the edges then smoothed by the
    // pass; the driver may give more than asked).
    bool resize(int width, int height, int samples);
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

    // A rectangle of the target's pixels as GL counts them: (x, y) its lower left corner.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width < 1 || height < 1; }
        friend bool operator==(const Area&, const Area&) = default;
    };

    // Draws the tree under root as the camera node sees it.
    void render(const draw::Node& root, const draw::Node& camera);
    // Where the target's drawing lies: no pixel outside is other than transparent. The boxes of the
    // shapes rendered, as placed in this frame (a skinned shape's by its bones), the target whole
    // once something is drawn over the frame. Empty when nothing is drawn.
    Area drawnArea() const { return drawn_; }
    // The drawn pixels: premultiplied RGBA, rows from the top.
    draw::Image read();
    // The drawn pixels of a rectangle whose top-left pixel is (x, y), counted from the top left;
    // an empty image when the rectangle does not lie inside the target.
    draw::Image read(int x, int y, int width, int height);
    // Whether the drawing lies under a point given in points, at ratio pixels per point, as
    // PixelPick judges the 5 x 5 pixel patch around it (false where the patch would leave the
    // target). Reads back only that patch.
    bool pick(double x, double y, double ratio);
    // Draws more into the last rendered frame, over the scene and against its depth: binds the frame's
    // target (depth included) and viewport, calls draw with the frame's view-projection transform,
    // and puts the caller's state back. draw answers whether it drew anything (a frame drawn over is
    // then taken as drawn all over). False without a frame.
    bool drawOver(const std::function<bool(const Mat4f& viewProjection)>& draw);
    // Keeps a copy of the scene just rendered (its colours and depth), for a later frame whose scene
    // has not changed to start from instead of drawing it again: on a software rasterizer the scene
    // costs many times what copying it back does. `asShown`: the copy is of the scene as shown, edges
    // smoothed, and the target holds that smoothed scene from then on: what drawOver adds lies over
    // the finished picture and is not smoothed again, and a frame of overlays alone over it goes to
    // the window without a smoothing pass (worth it where such frames are most of them; elsewhere it
    // costs a copy a frame). False where the target has samples (a GPU draws the scene again at
    // little cost, and multisampled copies are not portable) or nothing was rendered.
    bool keepScene(bool asShown = false);
    // Puts the kept scene back as the last rendered frame, for drawOver and copyTo; false when none
    // is kept for the target's present size.
    bool restoreScene();
    void forgetScene() { sceneKept_ = false; }
    // Copies the drawn frame into a framebuffer of the current context (0: the window's), its lower
    // left corner at (x, y) pixels there; false without a frame. The caller's bindings are kept.
    // `cleared`: the framebuffer is already transparent where the frame goes, and only the pixels
    // around the drawing are written (on a software rasterizer a whole clear costs next to nothing,
    // the smoothing pass over a pixel a good deal).
    bool copyTo(GLuint framebuffer, int x, int y, bool cleared = false);

  private:
    struct SourceBuffers {
        std::weak_ptr<const void> owner;
        GLuint buffers[5] = {0, 0, 0, 0, 0}; // positions, normals, texcoords, indices, colours
        GLsizei count = 0;
    };
    struct SkinBuffers {
        std::weak_ptr<const void> joints, weights;
        GLuint buffers[2] = {0, 0};
    };
    // Where a skin can carry the vertices its triangles use: per bone, the box of the vertices that
    // bone moves, and the box of those that no bone moves. A vertex whose weights do not sum to one
    // leaves the skin unbounded (the target whole).
    struct SkinBounds {
        std::weak_ptr<const void> source, joints, weights;
        std::size_t bones = 0;
        bool bounded = false;
        std::vector<draw::Box> perBone;
        draw::Box still;
    };
    struct VertexArray {
        std::weak_ptr<const void> source, joints, weights;
        GLuint vao = 0;
    };
    // A shape's coarser copy (CoarseMesh), drawn in its place on a software rasterizer while the
    // shape's own triangles are smaller than a pixel or so on the target. Made when first drawn that
    // small; a copy that saves little is not drawn.
    struct Coarse {
        std::weak_ptr<const void> source, joints, weights;
        float edge = -1; // the shape's triangles' size in its own units, once measured
        bool made = false, worth = false;
        GLuint buffers[7] = {0, 0, 0, 0, 0, 0, 0}; // positions, normals, texcoords, indices, colours, joints, weights
        GLuint vao = 0;
        GLsizei count = 0;
    };
    struct Texture {
        std::weak_ptr<const void> owner;
        GLuint texture = 0;
        bool filtered = false, nearest = false; // the filter set on it, once set
        bool opaque = false;                    // every pixel's alpha is full
    };
    struct Uniforms {
        GLint model, normalMatrix, viewProjection, boneCount, paletteRow, palette;
        GLint diffuse, diffuseMap, multiply, transparency, metalness, roughness;
        GLint emission, emissionMap, ambient, lampToward, lampRadiance, eye, look;
    };
    // The scene's program for one kind of draw (its material's lighting and pictures, its geometry's
    // colours) under a number of lamps, built when a frame first draws that kind with that many.
    struct Program {
        GLuint name = 0;
        bool failed = false;
        Uniforms u{};
        std::uint64_t frame = 0; // the frame whose shared values it holds
    };
    static constexpr int programKinds = 24;
    static constexpr std::size_t slot(int kind, int lamps) { return std::size_t(kind * (maxLamps + 1) + lamps); }

    // The most materials one frame lights from its surfaces; the surfaces of further ones are lit as
    // they are drawn.
    static constexpr int maxLooks = 16;
    // What lights a material's surfaces in the pass over them, in the order of the pass's uniforms.
    struct Look {
        Vec4f shade;    // metalness, roughness, 1 where physically based (0: lambert), 0
        Vec3f multiply; // scales the lit colour
        Vec3f emission;
        bool operator==(const Look&) const = default;
    };
    // The program that lights the frame's surfaces for a number of lamps.
    struct LightProgram {
        GLuint name = 0;
        bool failed = false;
        GLint ambient = -1, lampToward = -1, lampRadiance = -1, eye = -1;
        GLint lookShade = -1, lookMultiply = -1, lookEmission = -1;
    };

    GlRenderer() = default;
    bool build();
    // The program for a kind of material and a number of lamps, built on first use; null when it
    // does not build.
    Program* program(int kind, int lamps);
    // The program that draws a kind's surfaces for the lighting pass; null when it does not build.
    Program* surfaceProgram(int kind);
    LightProgram* lightProgram(int lamps);
    // Which of the frame's items have their surfaces lit in one pass after them, and the looks
    // that light them; false when none has.
    bool chooseDeferred();
    // Whether a material's surfaces hide what lies behind them whole: drawn over it, alpha full.
    bool opaque(const draw::Material& m);
    // The look a material's surfaces are lit by, or -1 when its surfaces are lit as they are drawn.
    int lookOf(const draw::Material& m);
    // The picture the surfaces are drawn into, made for the target's size on first use.
    bool surfaces();
    // Lights the surfaces drawn into the target, within the frame's drawing.
    void lightSurfaces();
    // A program's uniform locations, its pictures' units set.
    static Uniforms uniformsOf(GLuint program);
    void releaseTarget();
    void sweep();
    const SourceBuffers& sourceBuffers(const std::shared_ptr<const draw::GeometrySource>& source);
    const SkinBuffers& skinBuffers(const draw::Skinner& skinner);
    GLuint vertexArray(const std::shared_ptr<const draw::GeometrySource>& source, const draw::Skinner* skinner);
    // Binds the picture's texture to the active unit with the filter asked.
    GLuint texture(const std::shared_ptr<const draw::Image>& image, bool nearest);
    void uploadPalette();
    const SkinBounds& skinBounds(const draw::DrawList::Item& item);
    // The area the frame's items can cover, from their boxes.
    Area itemsArea(const Mat4f& viewProjection);
    void draw(const draw::DrawList::Item& item, int paletteRow);
    // Draws an item's surfaces for the lighting pass, lit later by look.
    void drawSurface(const draw::DrawList::Item& item, int paletteRow, int look);
    // What draw and drawSurface share: the item's geometry, pictures and switches, drawn by program.
    void drawWith(Program& program, const draw::DrawList::Item& item, int paletteRow, bool blends);
    // The coarser copy to draw an item with, or null for its own triangles.
    const Coarse* coarse(const draw::DrawList::Item& item, const draw::Skinner* skinner);
    // The framebuffer to read a rectangle (in GL's rows from the bottom) of the drawn pixels from.
    GLuint resolved(int x, int y, int width, int height);
    // Readies the smoothing pass (its draw call left to the caller) into a framebuffer, the frame's
    // lower left corner at (x, y) there, after copying a rectangle of the drawn pixels for it to read.
    void smooth(GLuint framebuffer, int x, int y, int copyX, int copyY, int copyWidth, int copyHeight);
    bool inside(int x, int y, int width, int height) const;
    // Reads a rectangle that lies inside the target, rows from the top.
    void readInto(int x, int y, int width, int height, std::uint8_t* out);

    bool keepsCaller_ = true;
    std::string version_;
    std::array<Program, programKinds * (maxLamps + 1)> programs_{};
    // By whether the material has a picture for colour and the geometry colours.
    std::array<Program, 4> surfacePrograms_{};
    std::array<LightProgram, maxLamps + 1> lightPrograms_{};
    // The frame's items whose surfaces the lighting pass lights (by their look, else -1), and the looks.
    std::vector<int> deferred_;
    std::vector<Look> looks_;
    bool deferFailed_ = false; // a driver that refuses the pass's programs or pictures draws as GPUs do
    // The surfaces' picture (colour, look and normal a pixel) over the target's depth.
    GLuint surfaceFramebuffer_ = 0, surfaces_ = 0;
    const Program* current_ = nullptr;
    // The values every program of a frame shares, given to each as the frame first uses it.
    std::uint64_t frame_ = 0;
    Vec3f ambient_{};
    std::array<float, maxLamps * 3> toward_{}, radiance_{};
    int lamps_ = 0;
    GLuint smoothProgram_ = 0, cornerArray_ = 0, cornerBuffer_ = 0;
    GLint smoothTexel_ = -1, smoothOrigin_ = -1;
    GLuint palette_ = 0;
    GLuint blank_ = 0; // one white pixel, bound where a material has no map
    int paletteRows_ = 0;
    std::vector<float> paletteData_;

    // The frame's draw list and palette rows, kept so that their storage serves the next frame.
    draw::DrawList list_;
    std::vector<int> rows_;
    Mat4f viewProjection_{};
    bool rendered_ = false;
    Area drawn_{}, keptDrawn_{};

    int preferredSamples_ = 0;
    bool software_ = false;
    int width_ = 0, height_ = 0, samples_ = 0, asked_ = 0;
    GLuint drawFramebuffer_ = 0, colorSamples_ = 0, depthSamples_ = 0;
    GLuint colorCopy_ = 0; // without samples: the drawn pixels as the smoothing pass reads them
    // Pixels are read from a single-sampled copy, resolved from the samples or smoothed from the
    // texture as far as a read needs them.
    GLuint readFramebuffer_ = 0, colorResolved_ = 0;
    bool resolvedWhole_ = false;
    // The kept scene, the same size as the target, and the view it was drawn with.
    GLuint keptFramebuffer_ = 0, keptColor_ = 0, keptDepth_ = 0;
    Mat4f keptViewProjection_{};
    bool sceneKept_ = false, keptSmoothed_ = false;
    // The target's colours are already smoothed (the kept scene, and whatever was drawn over it): they
    // are read and copied as they are.
    bool smoothed_ = false;

    std::map<const void*, SourceBuffers> sources_;
    std::map<const void*, SkinBuffers> skins_;
    std::map<std::pair<const void*, const void*>, VertexArray> arrays_;
    std::map<std::pair<const void*, const void*>, SkinBounds> skinBounds_;
    std::map<std::pair<const void*, const void*>, Coarse> coarse_;
    std::map<const void*, Texture> textures_;
};

} // namespace pelorix::gl
