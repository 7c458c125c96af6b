#pragma once
// A headless OpenGL ES 3 context for tools, tests and benchmarks: no window and no display server.
// It takes Mesa's surfaceless platform when there is one (software rendering included), else the
// default display with a small off-screen surface. The renderer then draws into its own target.
#include "platform/Result.h"

#include <memory>
#include <string>

namespace pelorix::gl {

class EglContext {
  public:
    // Makes the context and makes it current on this thread.
    static Result<std::unique_ptr<EglContext>> make();
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes the context current on this thread again; false when EGL refuses.
    bool makeCurrent();

    // The GL driver's renderer name, for logs and benchmark labels.
    std::string renderer() const;

  private:
    EglContext() = default;

    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
};

} // namespace pelorix::gl
