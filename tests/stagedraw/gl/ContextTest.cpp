// The renderer as a guest in a context someone else draws with: the sample count it takes for the
// driver, the caller's state left as it was and not changing the drawing, and small reads (a
// rectangle, the pick under the pointer) giving the pixels of the whole frame.
#include "Scenes.h"
#include "rig/PixelPick.h"

#include <GLES3/gl3.h>
#include <array>
#include <cstring>
#include <optional>

using namespace pelorix;
using namespace pelorix::gltest;
using draw::Node;

namespace {

TEST(GlRendererTest, TheSampleCountFollowsTheDriver) {
    const struct {
        const char* renderer;
        int maxSamples, samples;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, 0},
        {"softpipe", 4, 0},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", 8, 0},
        {"Google SwiftShader", 4, 0},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 16, 4},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", 8, 4},
        {"Mali-G52", 4, 4},
        {"a GPU offering two", 2, 2},
        {"a GPU offering none", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gl::GlRenderer::samplesFor(c.renderer, c.maxSamples), c.samples) << c.renderer;
}

GLuint program(const char* vertex, const char* fragment) {
    const auto shader = [](GLenum kind, const char* text) {
        const GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    };
    const GLuint p = glCreateProgram(), vs = shader(GL_VERTEX_SHADER, vertex),
                 fs = shader(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return p;
}

GLint integer(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// What a window toolkit's own drawing might leave in the context: its framebuffers, program,
// textures, a sampler, vertex array, pixel buffers, switches and pixel transfers, all unlike the
// defaults and unlike what the renderer sets. Made current by apply(); kept() checks that all of it
// is still there.
class Host {
  public:
    Host() {
        glGenRenderbuffers(1, &renderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
        glGenFramebuffers(2, framebuffers_);
        for (GLuint f : framebuffers_) {
            glBindFramebuffer(GL_FRAMEBUFFER, f);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer_);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenTextures(3, textures_);
        glGenSamplers(1, &sampler_);
        // Nearest filtering, which would show on the renderer's smoothly filtered pictures.
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        program_ = program(
            "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
            "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(3, buffers_);
        for (GLenum target : {GL_ARRAY_BUFFER, GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER}) {
            glBindBuffer(target, buffers_[target == GL_ARRAY_BUFFER        ? 0
                                          : target == GL_PIXEL_PACK_BUFFER ? 1
                                                                           : 2]);
            glBufferData(target, 64, nullptr, GL_STATIC_DRAW);
            glBindBuffer(target, 0);
        }
    }

    ~Host() {
        // Back to the context's defaults for the tests that follow.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glUseProgram(0);
        for (GLuint unit = 0; unit < 3; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindSampler(unit, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(0);
        for (GLenum target : {GL_ARRAY_BUFFER, GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER})
            glBindBuffer(target, 0);
        for (GLenum on : switches)
            glDisable(on);
        glEnable(GL_DITHER);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glViewport(0, 0, 1, 1);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1);
        glDepthFunc(GL_LESS);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glBlendFunc(GL_ONE, GL_ZERO);
        glBlendEquation(GL_FUNC_ADD);
        glVertexAttrib4f(1, 0, 0, 0, 1);
        glVertexAttribI4ui(3, 0, 0, 0, 0);
        glDeleteFramebuffers(2, framebuffers_);
        glDeleteRenderbuffers(1, &renderbuffer_);
        glDeleteTextures(3, textures_);
        glDeleteSamplers(1, &sampler_);
        glDeleteProgram(program_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(3, buffers_);
    }

    void apply() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers_[0]);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers_[1]);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glUseProgram(program_);
        for (GLuint unit = 0; unit < 3; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, textures_[unit]);
            glBindSampler(unit, sampler_);
        }
        glActiveTexture(GL_TEXTURE5);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[1]);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers_[2]);
        // The depth test stays off; everything else the renderer relies on is turned against it.
        glDisable(GL_DEPTH_TEST);
        for (GLenum on : switches)
            glEnable(on);
        glDisable(GL_DITHER);
        glScissor(1, 1, 2, 2);
        glPolygonOffset(0, -1000);
        glSampleCoverage(0, GL_FALSE);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 7);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 1);
        glViewport(1, 2, 3, 4);
        glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glClearColor(0.25f, 0.5f, 0.75f, 1);
        glClearDepthf(0.5f);
        glDepthFunc(GL_NEVER);
        glDepthRangef(0.25f, 0.75f);
        glCullFace(GL_FRONT_AND_BACK);
        glFrontFace(GL_CW);
        glBlendFuncSeparate(GL_ZERO, GL_ONE, GL_ONE, GL_ZERO);
        glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_SUBTRACT);
        glVertexAttrib4f(1, 5, 6, 7, 8);
        glVertexAttribI4ui(3, 9, 10, 11, 12);
    }

    void kept(const char* after) const {
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), GLint(framebuffers_[0])) << after;
        EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), GLint(framebuffers_[1])) << after;
        EXPECT_EQ(integer(GL_RENDERBUFFER_BINDING), GLint(renderbuffer_)) << after;
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), GLint(program_)) << after;
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE5) << after;
        for (GLuint unit = 0; unit < 3; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(textures_[unit])) << after << ", unit " << unit;
            EXPECT_EQ(integer(GL_SAMPLER_BINDING), GLint(sampler_)) << after << ", unit " << unit;
        }
        glActiveTexture(GL_TEXTURE5);
        EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), GLint(vertexArray_)) << after;
        EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), GLint(buffers_[0])) << after;
        EXPECT_EQ(integer(GL_PIXEL_PACK_BUFFER_BINDING), GLint(buffers_[1])) << after;
        EXPECT_EQ(integer(GL_PIXEL_UNPACK_BUFFER_BINDING), GLint(buffers_[2])) << after;
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << after;
        for (GLenum on : switches)
            EXPECT_TRUE(glIsEnabled(on)) << after << ", switch " << on;
        EXPECT_FALSE(glIsEnabled(GL_DITHER)) << after;
        EXPECT_EQ(integer(GL_PACK_ALIGNMENT), 1) << after;
        EXPECT_EQ(integer(GL_PACK_ROW_LENGTH), 7) << after;
        EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 8) << after;
        EXPECT_EQ(integer(GL_UNPACK_ROW_LENGTH), 1) << after;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ((std::array{viewport[0], viewport[1], viewport[2], viewport[3]}), (std::array{1, 2, 3, 4}))
            << after;
        glGetIntegerv(GL_SCISSOR_BOX, viewport);
        EXPECT_EQ((std::array{viewport[0], viewport[1], viewport[2], viewport[3]}), (std::array{1, 1, 2, 2}))
            << after;
        GLboolean mask[4] = {}, depthMask = GL_TRUE;
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ((std::array{mask[0], mask[1], mask[2], mask[3]}),
                  (std::array<GLboolean, 4>{GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE}))
            << after;
        EXPECT_EQ(depthMask, GL_FALSE) << after;
        GLfloat clear[4] = {}, clearDepth = 0;
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
        EXPECT_EQ((std::array{clear[0], clear[1], clear[2], clear[3]}),
                  (std::array{0.25f, 0.5f, 0.75f, 1.0f}))
            << after;
        EXPECT_EQ(clearDepth, 0.5f) << after;
        EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_NEVER) << after;
        GLfloat range[2] = {};
        glGetFloatv(GL_DEPTH_RANGE, range);
        EXPECT_EQ((std::array{range[0], range[1]}), (std::array{0.25f, 0.75f})) << after;
        EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT_AND_BACK) << after;
        EXPECT_EQ(integer(GL_FRONT_FACE), GL_CW) << after;
        EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ZERO) << after;
        EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE) << after;
        EXPECT_EQ(integer(GL_BLEND_SRC_ALPHA), GL_ONE) << after;
        EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ZERO) << after;
        EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_REVERSE_SUBTRACT) << after;
        EXPECT_EQ(integer(GL_BLEND_EQUATION_ALPHA), GL_FUNC_SUBTRACT) << after;
        GLfloat normal[4] = {};
        glGetVertexAttribfv(1, GL_CURRENT_VERTEX_ATTRIB, normal);
        EXPECT_EQ((std::array{normal[0], normal[1], normal[2], normal[3]}),
                  (std::array{5.0f, 6.0f, 7.0f, 8.0f}))
            << after;
        GLuint joints[4] = {};
        glGetVertexAttribIuiv(3, GL_CURRENT_VERTEX_ATTRIB, joints);
        EXPECT_EQ((std::array{joints[0], joints[1], joints[2], joints[3]}), (std::array{9u, 10u, 11u, 12u}))
            << after;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << after;
    }

  private:
    static constexpr GLenum switches[] = {GL_BLEND,
                                          GL_CULL_FACE,
                                          GL_SCISSOR_TEST,
                                          GL_STENCIL_TEST,
                                          GL_POLYGON_OFFSET_FILL,
                                          GL_SAMPLE_COVERAGE,
                                          GL_SAMPLE_ALPHA_TO_COVERAGE,
                                          GL_RASTERIZER_DISCARD};
    GLuint framebuffers_[2] = {}, renderbuffer_ = 0, textures_[3] = {}, sampler_ = 0, program_ = 0;
    GLuint vertexArray_ = 0, buffers_[3] = {};
};

class ContextTest : public GlFixture, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        ASSERT_TRUE(renderer_->resize(side, side, GetParam()));
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // The bent figure, lit from the front, and beside it a 2 x 2 picture (red above blue) drawn
    // smoothly and translucent: a skin, a palette upload, a picture upload and blending all take part.
    void stage() {
        light(1000);
        model = figure();
        built.emplace(*model, nullptr, nullptr, gl::PngCodec::decode);
        const std::vector<Mat4f> pose = model->local(model->clip("bend"), 1.0);
        for (std::size_t i = 0; i < pose.size(); ++i)
            built->nodes[i]->setTransform(pose[i]);
        scene->addChild(std::move(built->ownedRoot));
        picture = std::make_shared<draw::Material>();
        picture->lighting = draw::Material::Lighting::constant;
        picture->diffuseImage = std::make_shared<const draw::Image>(
            draw::Image{2, 2, false, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255}});
        picture->transparency = 0.8f;
        place(*scene, picture, {1, 1, 1});
    }

    std::optional<GLTFModel> model;
    std::optional<NativeScene> built;
    std::shared_ptr<draw::Material> picture;
};

INSTANTIATE_TEST_SUITE_P(Samples, ContextTest, testing::Values(0, 4),
                         [](const testing::TestParamInfo<int>& each) {
                             return "samples" + std::to_string(each.param);
                         });

TEST_P(ContextTest, ACallersStateIsKeptAndChangesNothingDrawn) {
    stage();
    draw::Image hosted;
    {
        Host host;
        host.apply();
        // The picture's first upload, the palette's and every draw happen among the caller's state.
        renderer_->render(*scene, *camera);
        host.kept("render");
        hosted = renderer_->read();
        host.kept("read");
        EXPECT_TRUE(renderer_->read(3, 4, 5, 6).valid());
        host.kept("reading a rectangle");
        renderer_->pick(50, 50, 2);
        host.kept("pick");
        ASSERT_TRUE(renderer_->resize(side, side + 1, GetParam()));
        host.kept("resize");
        {
            auto other = gl::GlRenderer::make();
            ASSERT_TRUE(other.ok());
            host.kept("make");
        }
        ASSERT_TRUE(renderer_->resize(side, side, GetParam()));
    }
    // The same frame again in a context at its defaults, the picture uploaded afresh.
    picture->diffuseImage = std::make_shared<const draw::Image>(*picture->diffuseImage);
    const draw::Image clean = frame("hosted");
    EXPECT_EQ(hosted.width, clean.width);
    EXPECT_TRUE(hosted.pixels == clean.pixels) << "the caller's state changed the drawing";
    EXPECT_GT(at(clean, -0.8f, 1).g, 200); // the figure is there
    const Rgba mixed = at(clean, 1, 1);    // and the picture, smoothly filtered between its pixels
    EXPECT_GT(mixed.r, 40);
    EXPECT_GT(mixed.b, 40);
}

// A renderer with a context of its own puts nothing back, so each call finds what the last one (or
// anything else) left: it must draw, read and pick the same as a renderer that keeps its caller's
// state does in a clean context.
TEST_P(ContextTest, ARendererWithAContextOfItsOwnDrawsTheSameWhateverStateItFinds) {
    stage();
    const draw::Image clean = frame("clean");
    const bool cleanPick = renderer_->pick(50, 50, 2);
    Host host;
    auto made = gl::GlRenderer::make(gl::GlRenderer::Context::own);
    ASSERT_TRUE(made.ok()) << made.problem().text;
    auto own = std::move(*made);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a caller's state" : "the renderer's own last call");
        // The picture's upload and the target's making happen among the state found.
        if (round == 0) host.apply();
        ASSERT_TRUE(own->resize(side, side, GetParam()));
        own->render(*scene, *camera);
        const draw::Image drawn = own->read();
        ASSERT_EQ(drawn.width, clean.width);
        EXPECT_TRUE(drawn.pixels == clean.pixels) << "the state found changed the drawing";
        EXPECT_EQ(own->pick(50, 50, 2), cleanPick);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(ContextTest, ARectangleReadIsThatPartOfTheWholeFrame) {
    stage();
    renderer_->render(*scene, *camera);
    // Read before the whole frame is, so that each resolves only its own part.
    const struct {
        int x, y, w, h;
    } rects[] = {{90, 60, 40, 30}, {0, 0, 1, 1}, {195, 190, 5, 10}, {0, 0, side, side}};
    std::vector<draw::Image> parts;
    for (const auto& r : rects)
        parts.push_back(renderer_->read(r.x, r.y, r.w, r.h));
    const draw::Image whole = renderer_->read();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& r = rects[i];
        ASSERT_EQ(parts[i].width, r.w) << i;
        ASSERT_EQ(parts[i].height, r.h) << i;
        EXPECT_TRUE(parts[i].premultiplied);
        int differing = 0;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                differing += std::memcmp(parts[i].at(x, y), whole.at(r.x + x, r.y + y), 4) != 0;
        EXPECT_EQ(differing, 0) << i;
    }
    for (const auto& r : {std::array{-1, 0, 5, 5},
                          {0, -1, 5, 5},
                          {196, 0, 5, 5},
                          {0, 196, 5, 5},
                          {0, 0, 0, 5},
                          {0, 0, 5, -1},
                          {0, 0, side + 1, 1}})
        EXPECT_FALSE(renderer_->read(r[0], r[1], r[2], r[3]).valid())
            << r[0] << "," << r[1] << " " << r[2] << "x" << r[3];
}

// The pick judges the same patch as PixelPick does on the whole frame, on points inside,
// outside and across the figure's edges and near the target's borders.
TEST_P(ContextTest, APickAnswersAsTheWholeFrameDoes) {
    stage();
    renderer_->render(*scene, *camera);
    constexpr double ratio = 2; // the 200-pixel target is 100 points across
    std::vector<std::pair<double, double>> points;
    for (double y = 0.3; y < 100; y += 3.7)
        for (double x = 0.6; x < 100; x += 4.3)
            points.emplace_back(x, y);
    // Across the right edge of the lower box (x = 0.5 units, 133.3 pixels): patches wholly on it,
    // partly on it and off it.
    for (double x : {63.0, 64.5, 65.5, 66.5, 67.5, 69.0})
        points.emplace_back(x, 75);
    std::vector<bool> picked;
    for (const auto& [x, y] : points)
        picked.push_back(renderer_->pick(x, y, ratio));

    const draw::Image whole = renderer_->read();
    int hits = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = points[i];
        bool expected = false;
        if (const auto origin = PixelPick::origin(x, y, ratio, whole.width, whole.height)) {
            std::vector<std::uint8_t> patch;
            for (long row = 0; row < PixelPick::block; ++row) {
                const std::uint8_t* from = whole.at(int(origin->x), int(origin->y + row));
                patch.insert(patch.end(), from, from + PixelPick::block * 4);
            }
            expected = PixelPick::covers(patch, 3);
        }
        EXPECT_EQ(picked[i], expected) << x << ", " << y;
        EXPECT_EQ(renderer_->pick(x, y, ratio), expected)
            << x << ", " << y << " after the whole frame was read";
        hits += expected;
    }
    // Both answers occur, and the edge points give both.
    EXPECT_GT(hits, 20);
    EXPECT_LT(hits, int(points.size()) - 20);
    EXPECT_TRUE(picked[picked.size() - 6]);
    EXPECT_FALSE(picked.back());
    EXPECT_FALSE(renderer_->pick(0.5, 50, ratio)); // the patch would leave the target
}

} // namespace
