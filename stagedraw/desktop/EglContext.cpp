/*
 * Opens a display, picks a configuration with 8 bits per channel, creates an OpenGL ES 3 context
 * and makes it current, with a 1 by 1 pbuffer only where EGL demands a surface. Each handle is
 * stored in the object as soon as it exists, so when a later step fails the destructor releases
 * what was made so far. The calling thread owns the current context, and GL calls reach this one
 * only while it is current there.
 */
#include "desktop/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <cstring>

namespace pelorix::gl {

namespace {

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    // Only a whole word of the space-separated list counts: a name that is merely the start or the
    // tail of a longer extension name is passed over and the search goes on behind it.
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + n, name))
        if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
    return false;
}

EGLDisplay surfacelessDisplay() {
    // Client extensions are asked for without a display, as they decide how to get one. EGL may
    // answer null here, which hasExtension takes as an empty list.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    const auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return EGL_NO_DISPLAY;
    return getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

} // namespace

Result<std::unique_ptr<EglContext>> EglContext::make() {
    std::unique_ptr<EglContext> out(new EglContext());
    EGLDisplay display = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    // The default display is tried both when there is no surfaceless one and when that one does
    // not initialise.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
            return fail("no EGL display can be opened");
    }
    out->display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL offers no OpenGL ES");

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A call that succeeds may still match nothing, so the count is checked too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return fail("EGL has no OpenGL ES 3 configuration");

    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("EGL refuses an OpenGL ES 3 context");
    out->context_ = context;

    // Without the surfaceless extension a context needs a surface to be made current.
    EGLSurface surface = EGL_NO_SURFACE;
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        if (surface == EGL_NO_SURFACE) return fail("EGL refuses an off-screen surface");
        out->surface_ = surface;
    }
    if (!eglMakeCurrent(display, surface, surface, context)) return fail("the EGL context cannot be made current");
    return out;
}

EglContext::~EglContext() {
    if (!display_) return;
    // Released first, because EGL puts off destroying a context or surface that is still current.
    // This leaves the calling thread with no context at all, so another one must be made current
    // again before use.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    // The display stays initialised: EGL counts no references, and another context of this
    // process may still use it.
}

bool EglContext::makeCurrent() {
    // In the surfaceless case surface_ is null, which EGL takes as no surface.
    return display_ && eglMakeCurrent(display_, surface_, surface_, context_);
}

std::string EglContext::renderer() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // GL gives null when no context is current; the name is then empty.
    return name ? name : "";
}

} // namespace pelorix::gl
