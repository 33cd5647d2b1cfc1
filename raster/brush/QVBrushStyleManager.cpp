#include "raster/brush/QVBrushStyleManager.h"

#include "foundation/QVException.h"

namespace Quivane {
namespace {

constexpr int16_t kBadIndex = 2;

}  // namespace

void QVBrushStyleManager::AddStyle(size_t list, const std::shared_ptr<QVBrushStyle>& style) {
  if (list >= kListCount) ThrowQVException(kBadIndex);
  m_lists[list].push_back(style);
}

const QVBrushStyleManager::StyleList& QVBrushStyleManager::GetStyles(size_t list) const {
  if (list >= kListCount) ThrowQVException(kBadIndex);
  return m_lists[list];
}

void QVBrushStyleManager::Tidy() {
  size_t dropped = 0;
  for (StyleList& list : m_lists) {
    dropped += std::erase_if(list, [](const std::weak_ptr<QVBrushStyle>& style) { return style.expired(); });
  }
  if (dropped != 0) m_changed();
}

}  // namespace Quivane
