#pragma once

#include <cstdint>

namespace Quivane {

class QVOpenGLGraphicContext;

namespace Legacy {
struct SNativeWindow;
}

// The master OpenGL context: made at start-up on a hidden child item of a native window,
// it owns the objects (textures, lists) that every view's context shares. User-interface
// thread only; the window outlives the master.

// Releases any master made before, then makes the item and the context on it. 1 on
// success; on failure the item is removed again and there is no master.
int32_t CreateMasterGLContext(Legacy::SNativeWindow* window);
// Shutdown: releases the master and removes its item.
void ReleaseMasterGLContext();
// The master when it was created, else null.
QVOpenGLGraphicContext* GetMasterGLContext();
// A view's context on its first paint: sharing with the master when there is one, else
// on its own. 1 when the context was made.
int32_t InitViewGLContext(QVOpenGLGraphicContext& context, Legacy::SNativeWindow* window, uint32_t childId);

}  // namespace Quivane
