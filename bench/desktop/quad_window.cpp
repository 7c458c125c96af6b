// The yardstick of bench/desktop-cost: a plain Qt window with an alpha channel, the size of the
// pet's window, that draws one textured quad at a fixed rate and nothing else. What the pet costs
// beyond this is what the pet itself adds to showing a moving picture on the desktop.
//   bench_quad_window [width height fps]
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The window owns an OpenGL ES context and a precise timer. The first expose event draws at once
// and starts the timer, and each timeout then draws another frame. The GL objects are made inside
// the first draw that gets the context, since they need it to be current. A frame clears to
// transparent, moves the texture sideways by one step, draws four corners as a strip and swaps.
// After main has shown the window, the event loop drives everything.
const char* const vertexSource = R"(#version 300 es
in vec2 corner;
out vec2 uv;
uniform float shift;
void main() {
    uv = corner * 0.5 + 0.5 + vec2(shift, 0.0);
    gl_Position = vec4(corner * 0.8, 0.0, 1.0);
})";

const char* const fragmentSource = R"(#version 300 es
precision mediump float;
in vec2 uv;
uniform sampler2D picture;
out vec4 colour;
void main() { colour = texture(picture, uv); })";

class QuadWindow final : public QWindow {
  public:
    QuadWindow(int width, int height, double fps) {
        setSurfaceType(QSurface::OpenGLSurface);
        QSurfaceFormat f;
        f.setRenderableType(QSurfaceFormat::OpenGLES);
        f.setVersion(3, 0);
        f.setAlphaBufferSize(8);
        f.setDepthBufferSize(0);
        f.setStencilBufferSize(0);
        // Asks that swaps do not wait for the display's refresh, which leaves the pace to the
        // timer.
        f.setSwapInterval(0);
        setFormat(f);
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        resize(width, height);
        // The context asks for the same format as the window, because it can only be made current
        // on a surface with a compatible one.
        context_.setFormat(f);
        if (!context_.create()) std::exit(3);
        timer_.setTimerType(Qt::PreciseTimer);
        // Whole milliseconds only: 30 fps becomes 33 ms, which is really about 30.3 fps, and 60
        // fps becomes 17 ms, about 58.8. Rates above 2000 round to 0, and the timer then fires as
        // often as the event loop allows.
        timer_.setInterval(int(std::lround(1000 / fps)));
        QObject::connect(&timer_, &QTimer::timeout, [this] { draw(); });
    }

    void start() { timer_.start(); }

  protected:
    // Expose events can come again at any time. The timer check lets only the first one draw and
    // start; later ones leave the running rhythm alone.
    void exposeEvent(QExposeEvent*) override {
        if (isExposed() && !timer_.isActive()) {
            draw();
            start();
        }
    }

  private:
    void setUp() {
        auto* gl = context_.extraFunctions();
        const auto shader = [gl](GLenum kind, const char* source) {
            const GLuint s = gl->glCreateShader(kind);
            gl->glShaderSource(s, 1, &source, nullptr);
            gl->glCompileShader(s);
            return s;
        };
        program_ = gl->glCreateProgram();
        gl->glAttachShader(program_, shader(GL_VERTEX_SHADER, vertexSource));
        gl->glAttachShader(program_, shader(GL_FRAGMENT_SHADER, fragmentSource));
        // A binding takes effect only when the program is linked, so it comes first. Index 0 is
        // what the attribute calls below use.
        gl->glBindAttribLocation(program_, 0, "corner");
        gl->glLinkProgram(program_);
        shift_ = gl->glGetUniformLocation(program_, "shift");
        // In strip order: bottom left, bottom right, top left, top right. The vertex shader scales
        // them by 0.8, so in a window 400 wide the quad runs from 40 to 360.
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        gl->glGenVertexArrays(1, &array_);
        gl->glBindVertexArray(array_);
        GLuint buffer = 0;
        gl->glGenBuffers(1, &buffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        // A 256 x 256 checker with a soft alpha edge, so blending and sampling both do work.
        constexpr int side = 256;
        std::vector<std::uint8_t> texels(side * side * 4);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                std::uint8_t* t = &texels[std::size_t(y * side + x) * 4];
                const bool dark = ((x / 32) + (y / 32)) % 2 != 0;
                t[0] = dark ? 200 : 240;
                t[1] = dark ? 110 : 160;
                t[2] = dark ? 40 : 90;
                // Alpha grows by 8 per texel from the nearest edge: 0 at the edge, 80 at ten
                // texels in, 248 at 31. At 32 it would be 256, which wraps to 0 in a byte, so the
                // cap comes before the cast.
                t[3] = std::uint8_t(std::min(255, std::min({x, y, side - 1 - x, side - 1 - y}) * 8));
            }
        GLuint texture = 0;
        gl->glGenTextures(1, &texture);
        // The texture stays bound to unit 0, which a sampler uniform reads by default, so draw
        // need not bind it again.
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The shift pushes the coordinate past 1: 0.75 with a shift of 0.5 gives 1.25, which has
        // to read the texel at 0.25.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        ready_ = true;
    }

    void draw() {
        // Once started, the timer keeps running while the window is hidden; those ticks end here
        // without drawing.
        if (!isExposed() || !context_.makeCurrent(this)) return;
        if (!ready_) setUp();
        auto* gl = context_.extraFunctions();
        const qreal ratio = devicePixelRatio();
        // The window's size is in device-independent pixels but the viewport takes real ones: 400
        // at a ratio of 1.5 is 600.
        gl->glViewport(0, 0, int(width() * ratio), int(height() * ratio));
        gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl->glUseProgram(program_);
        // One texel of the 256 per frame, so the picture is back where it began after 256 frames.
        // The remainder is taken on the integer, so the float stays exact however long the window
        // runs.
        gl->glUniform1f(shift_, float(++frame_ % 256) / 256.0f);
        gl->glBindVertexArray(array_);
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        context_.swapBuffers(this);
    }

    QOpenGLContext context_;
    QTimer timer_;
    GLuint program_ = 0, array_ = 0;
    GLint shift_ = -1;
    std::int64_t frame_ = 0;
    bool ready_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The size counts only when both numbers are given; a width alone leaves 400 by 400.
    const int width = args.size() > 2 ? args[1].toInt() : 400;
    const int height = args.size() > 2 ? args[2].toInt() : 400;
    const double fps = args.size() > 3 ? args[3].toDouble() : 30;
    // Text that is not a number reads as 0 and is refused here. Writing the test as !(fps > 0)
    // refuses NaN as well.
    if (width < 1 || height < 1 || !(fps > 0)) return 2;
    QuadWindow window(width, height, fps);
    // Where the pet stands: the bottom edge of the screen.
    if (const QScreen* screen = window.screen())
        window.setPosition(screen->geometry().left() + screen->geometry().width() / 2 - width / 2,
                           screen->geometry().bottom() + 1 - height);
    window.show();
    return app.exec();
}
