#include "raster/draw/QVGraphicContextSaver.h"

#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

QVGraphicContextSaver::QVGraphicContextSaver(QVGraphicContext& context)
    : m_context(context), m_origin(context.GetOrigin()), m_clip(context.GetClipRect()) {}

void QVGraphicContextSaver::Restore() {
  // The origin first: moving it carries the clip along, which the saved clip then replaces.
  m_context.SetOrigin(m_origin);
  m_context.SetClipRect(m_clip);
}

}  // namespace Quivane
