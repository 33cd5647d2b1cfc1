#pragma once

namespace Quivane {

// The 3D host's hidden OpenGL context, made current around every engine call that creates,
// draws with or deletes OpenGL objects.
class QVOffscreenGLContext {
 public:
  virtual ~QVOffscreenGLContext() = default;

  virtual void MakeContextCurrent() = 0;
  virtual void ReleaseContext() = 0;
};

}  // namespace Quivane
