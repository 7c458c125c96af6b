# The portable stage drawing, PelorixStageDrawing: the native stage with its engine link and frame
# loop, the scene's drawing parts, the effects and props drawing, and the GL renderer over OpenGL
# ES 3. It is plain C++ over the framework module, so the app, the tools and the web stage's page
# build it from this one list: app/CMakeLists.txt and web/CMakeLists.txt include this file.
#
# Every .cpp under native/ and scene/ and in platform/gl/ belongs to it, but for the files that
# need the desktop: the native stage's Qt window (with its place beside the panels) and task queue
# (PelorixStageWindow, app/native) and the EGL context and libpng pictures (PelorixGl, app/platform).
# The headless surface over that context is in the app's library only: the page brings its own
# surface, tasks and picture decoding.
set(stage_drawing_desktop native/NativeStageView.cpp native/PanelKeep.cpp native/QtStageTasks.cpp
                          platform/gl/EglContext.cpp platform/gl/PngCodec.cpp)
if(PELORIX_WEB)
  list(APPEND stage_drawing_desktop native/HeadlessSurface.cpp native/StageWarmup.cpp)
endif()
pelorix_library(PelorixStageDrawing SOURCES native/**/*.cpp scene/**/*.cpp platform/gl/*.cpp
                EXCLUDE ${stage_drawing_desktop}
                PUBLIC kit_brain kit_activities kit_games kit_petlife kit_draw kit_rig kit_effects kit_core kit_props)
if(NOT PELORIX_WEB)
  target_link_libraries(PelorixStageDrawing PUBLIC PelorixGl)
endif()
