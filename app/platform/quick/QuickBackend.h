#pragma once
// Which renderer draws the windows' Qt Quick views. Qt Quick's OpenGL path draws the whole window on
// each of its frames; where that OpenGL is itself a software rasterizer, every frame of a window
// with a slow motion on it (the menu panel's sky, the Home window's breath) is a whole window drawn
// on the processor, beside the pet. Qt Quick's own software renderer draws only what changed, and
// the views are made to look the same on it.

namespace pelorix {

// Chooses the software renderer for every view of the process when OpenGL here draws on the
// processor; leaves Qt's choice otherwise, and always where the user named a renderer
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND). Called once the application object exists and before the
// first view is made; true when it chose the software renderer.
bool chooseQuickBackend();

} // namespace pelorix
