#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// The one stacking order of the process's windows, topmost first: bands by level (a higher
// level always above a lower one), in a band an owned window right above its owner, and
// an activated window with the windows it owns on top of its band. The back end applies
// the whole order at once, so no helper windows keep the bands apart.
class QVWindowStacking {
 public:
  // A new window goes right above its owner, or on top of its band without one.
  void Add(NativeWindow window, uint32_t level, NativeWindow owner);
  void Remove(NativeWindow window);
  // Puts the window, its owners and the windows it owns on top of its band, the owned
  // ones above their owners.
  void Raise(NativeWindow window);
  const std::vector<NativeWindow>& TopFirst() const { return m_order; }
  // The next window below the given one, 0 at the bottom or for an unknown window.
  NativeWindow Below(NativeWindow window) const;

 private:
  struct SEntry {
    NativeWindow window;
    uint32_t level;
    NativeWindow owner;
  };
  size_t IndexOf(NativeWindow window) const;
  size_t BandTop(uint32_t level) const;
  std::vector<NativeWindow> Chain(NativeWindow window) const;

  std::vector<SEntry> m_entries;  // topmost first
  std::vector<NativeWindow> m_order;
  void Refresh();
};

}  // namespace Quivane::Legacy
