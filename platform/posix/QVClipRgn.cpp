#include "platform/api/QVClipRgn.h"

namespace Quivane::Legacy {

QVClipRgn::QVClipRgn(SNativePaintParam* paint, const QVRgn* region) : m_paint(paint), m_region(region) {
  if (m_paint && m_region) m_paint->clip = m_region;
}

QVClipRgn::~QVClipRgn() {
  if (m_paint && m_region) m_paint->clip = nullptr;
}

}  // namespace Quivane::Legacy
