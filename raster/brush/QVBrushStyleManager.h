#pragma once

#include <array>
#include <boost/signals2/signal.hpp>
#include <memory>
#include <vector>

#include "raster/brush/QVBrushStyle.h"
#include "raster/brush/QVFillStyle.h"

namespace Quivane {

// The brush styles in use by a set of vector objects, in six lists of weak references (the
// objects own their styles).
class QVBrushStyleManager {
 public:
  static constexpr size_t kListCount = 6;
  using StyleList = std::vector<std::weak_ptr<QVBrushStyle>>;

  QVBrushStyleManager() = default;
  virtual ~QVBrushStyleManager() = default;

  // QVException 2 for a list index out of range.
  void AddStyle(size_t list, const std::shared_ptr<QVBrushStyle>& style);
  const StyleList& GetStyles(size_t list) const;
  // Drops references to styles that no longer exist; signals a change once when any went.
  void Tidy();

  boost::signals2::signal<void()>& GetChangeSignal() { return m_changed; }

  // Registered brush and fill styles live in list kBrushList and in a list of their own;
  // empty when no live style has the id.
  std::shared_ptr<QVBrushStyle> FindBrushStyle(int32_t id) const;
  std::shared_ptr<QVFillStyle> FindFillStyle(int32_t id) const;
  // The style itself when registered, else a registered equivalent style, else a registered
  // copy with a new element id.
  std::shared_ptr<QVBrushStyle> RegisterBrushStyle(const std::shared_ptr<QVBrushStyle>& style);
  std::shared_ptr<QVFillStyle> RegisterFillStyle(const std::shared_ptr<QVFillStyle>& style);
  // A registered style like `style`, its scale multiplied by `scale` and turned by `angle`
  // degrees.
  std::shared_ptr<QVBrushStyle> RegisterScaledStyle(const QVBrushStyle& style, double scale, double angle);

  static constexpr size_t kBrushList = 0;

 private:
  int32_t NextId() const;

  std::array<StyleList, kListCount> m_lists;
  std::vector<std::weak_ptr<QVFillStyle>> m_fills;
  boost::signals2::signal<void()> m_changed;
};

}  // namespace Quivane
