/*
 * Creates a throwaway OpenGL context on an offscreen surface, reads the renderer's name and
 * switches Qt Quick to its software renderer if that name is a software rasterizer's.
 */
#include "platform/quick/QuickBackend.h"

#include "gl/GlRenderer.h"
#include "storage/Log.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSurfaceFormat>

#include <string_view>

namespace pelorix {

namespace {

// The renderer name of the OpenGL a window here gets; empty where there is none.
std::string_view openGlRenderer(QOpenGLContext& context, QOffscreenSurface& surface) {
    surface.setFormat(QSurfaceFormat::defaultFormat());
    surface.create();
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    return name ? std::string_view(name) : std::string_view();
}

} // namespace

bool chooseQuickBackend() {
    // A variable set to an empty value counts as unset.
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return false;
    bool software = false;
    {
        QOpenGLContext context;
        QOffscreenSurface surface;
        // The name is a view of the driver's own string, so it is judged while the context is
        // still current.
        software = gl::GlRenderer::softwareRasterizer(openGlRenderer(context, surface));
        // Released first, because the surface, declared last, is destroyed before the context.
        context.doneCurrent();
    }
    if (!software) return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Log::note(Log::Category::lifecycle, "the windows are drawn by Qt Quick's software renderer, as OpenGL here is");
    return true;
}

} // namespace pelorix
