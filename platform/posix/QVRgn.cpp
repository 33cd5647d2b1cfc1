#include "platform/api/QVRgn.h"

#include <algorithm>

namespace Quivane::Legacy {

QVRgn::QVRgn(const SRect& rect) : m_rects(std::vector<SRect>{}) {
  if (!rect.IsEmpty()) m_rects->push_back(rect);
}

const std::vector<SRect>& QVRgn::GetRects() const {
  static const std::vector<SRect> kNone;
  return m_rects ? *m_rects : kNone;
}

void QVRgn::Subtract(const SRect& cut) {
  if (!m_rects || cut.IsEmpty()) return;
  std::vector<SRect> result;
  for (const SRect& r : *m_rects) {
    SRect common = r;
    if (!common.Intersect(cut)) {
      result.push_back(r);
      continue;
    }
    // What is left of r: the bands above and below the cut, then its sides between them.
    SRect pieces[] = {{r.left, r.top, r.right, common.top},
                      {r.left, common.bottom, r.right, r.bottom},
                      {r.left, common.top, common.left, common.bottom},
                      {common.right, common.top, r.right, common.bottom}};
    for (const SRect& piece : pieces)
      if (!piece.IsEmpty()) result.push_back(piece);
  }
  *m_rects = std::move(result);
}

}  // namespace Quivane::Legacy
