#include "platform/posix/QVWindowStacking.h"

#include <algorithm>

namespace Quivane::Legacy {

size_t QVWindowStacking::IndexOf(NativeWindow window) const {
  auto found =
      std::find_if(m_entries.begin(), m_entries.end(), [&](const SEntry& e) { return e.window == window; });
  return static_cast<size_t>(found - m_entries.begin());
}

size_t QVWindowStacking::BandTop(uint32_t level) const {
  auto found =
      std::find_if(m_entries.begin(), m_entries.end(), [&](const SEntry& e) { return e.level <= level; });
  return static_cast<size_t>(found - m_entries.begin());
}

void QVWindowStacking::Add(NativeWindow window, uint32_t level, NativeWindow owner) {
  size_t ownerIndex = IndexOf(owner);
  bool ownerInBand = owner != 0 && ownerIndex < m_entries.size() && m_entries[ownerIndex].level == level;
  size_t at = ownerInBand ? ownerIndex : BandTop(level);
  m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), SEntry{window, level, owner});
  Refresh();
}

void QVWindowStacking::Remove(NativeWindow window) {
  std::erase_if(m_entries, [&](const SEntry& e) { return e.window == window; });
  for (SEntry& entry : m_entries)
    if (entry.owner == window) entry.owner = 0;
  Refresh();
}

// The window's owners up to the first without one, and the windows owned in turn below
// it, bottom first.
std::vector<NativeWindow> QVWindowStacking::Chain(NativeWindow window) const {
  NativeWindow root = window;
  for (size_t i = IndexOf(root); i < m_entries.size() && m_entries[i].owner != 0; i = IndexOf(root)) {
    if (IndexOf(m_entries[i].owner) == m_entries.size()) break;
    root = m_entries[i].owner;
  }
  std::vector<NativeWindow> chain{root};
  for (size_t k = 0; k < chain.size(); ++k)
    for (const SEntry& entry : m_entries)
      if (entry.owner == chain[k] && std::find(chain.begin(), chain.end(), entry.window) == chain.end())
        chain.push_back(entry.window);
  return chain;
}

void QVWindowStacking::Raise(NativeWindow window) {
  size_t index = IndexOf(window);
  if (index == m_entries.size()) return;
  uint32_t level = m_entries[index].level;
  std::vector<SEntry> moved;
  for (NativeWindow member : Chain(window)) {
    size_t at = IndexOf(member);
    if (at == m_entries.size() || m_entries[at].level != level) continue;
    moved.insert(moved.begin(), m_entries[at]);  // owned ones end above their owners
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
  }
  m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(BandTop(level)), moved.begin(),
                   moved.end());
  Refresh();
}

NativeWindow QVWindowStacking::Below(NativeWindow window) const {
  size_t index = IndexOf(window);
  return index + 1 < m_entries.size() ? m_entries[index + 1].window : 0;
}

void QVWindowStacking::Refresh() {
  m_order.clear();
  for (const SEntry& entry : m_entries) m_order.push_back(entry.window);
}

}  // namespace Quivane::Legacy
