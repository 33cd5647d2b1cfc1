#pragma once

#include "appcore/SPoint.h"
#include "appcore/SRect.h"

namespace Quivane {

class QVGraphicContext;

// Keeps a context's origin and clip rectangle so that they can be put back after someone
// else drew with the context: window painting hands each view the context inside one, and
// the view may move origin and clip as it likes.
class QVGraphicContextSaver {
 public:
  // The context is not owned and must outlive the saver.
  explicit QVGraphicContextSaver(QVGraphicContext& context);

  // Sets the saved origin and clip rectangle back.
  void Restore();

 private:
  QVGraphicContext& m_context;
  SPoint m_origin;
  SRect m_clip;
};

}  // namespace Quivane
