#include "raster/brush/QVBrushStyleManager.h"

#include <algorithm>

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
  dropped += std::erase_if(m_fills, [](const std::weak_ptr<QVFillStyle>& style) { return style.expired(); });
  if (dropped != 0) m_changed();
}

std::shared_ptr<QVBrushStyle> QVBrushStyleManager::FindBrushStyle(int32_t id) const {
  if (id == 0) return nullptr;
  for (const auto& weak : m_lists[kBrushList]) {
    auto style = weak.lock();
    if (style && style->GetElementId() == id) return style;
  }
  return nullptr;
}

std::shared_ptr<QVFillStyle> QVBrushStyleManager::FindFillStyle(int32_t id) const {
  if (id == 0) return nullptr;
  for (const auto& weak : m_fills) {
    auto style = weak.lock();
    if (style && style->GetElementId() == id) return style;
  }
  return nullptr;
}

int32_t QVBrushStyleManager::NextId() const {
  int32_t last = 0;
  for (const auto& weak : m_lists[kBrushList]) {
    if (auto style = weak.lock()) last = std::max(last, style->GetElementId());
  }
  for (const auto& weak : m_fills) {
    if (auto style = weak.lock()) last = std::max(last, style->GetElementId());
  }
  return last + 1;
}

std::shared_ptr<QVBrushStyle> QVBrushStyleManager::RegisterBrushStyle(
    const std::shared_ptr<QVBrushStyle>& style) {
  if (!style) return nullptr;
  for (const auto& weak : m_lists[kBrushList]) {
    auto known = weak.lock();
    if (known == style) return known;
  }
  for (const auto& weak : m_lists[kBrushList]) {
    auto known = weak.lock();
    if (known && known->IsEquivalent(*style)) return known;
  }
  auto copy = style->Clone();
  copy->SetElementId(NextId());
  m_lists[kBrushList].push_back(copy);
  return copy;
}

std::shared_ptr<QVFillStyle> QVBrushStyleManager::RegisterFillStyle(
    const std::shared_ptr<QVFillStyle>& style) {
  if (!style) return nullptr;
  for (const auto& weak : m_fills) {
    auto known = weak.lock();
    if (known == style) return known;
  }
  for (const auto& weak : m_fills) {
    auto known = weak.lock();
    if (known && known->IsEquivalent(*style)) return known;
  }
  auto copy = style->Clone();
  copy->SetElementId(NextId());
  m_fills.push_back(copy);
  return copy;
}

std::shared_ptr<QVBrushStyle> QVBrushStyleManager::RegisterScaledStyle(const QVBrushStyle& style,
                                                                       double scale, double angle) {
  auto scaled = style.Clone();
  scaled->SetScale(style.GetScale() * scale);
  scaled->SetAngle(style.GetAngle() + angle);
  return RegisterBrushStyle(scaled);
}

}  // namespace Quivane
