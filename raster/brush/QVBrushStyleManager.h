#pragma once

#include <array>
#include <boost/signals2/signal.hpp>
#include <memory>
#include <vector>

#include "raster/brush/QVBrushStyle.h"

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

 private:
  std::array<StyleList, kListCount> m_lists;
  boost::signals2::signal<void()> m_changed;
};

}  // namespace Quivane
