#pragma once

#include <mutex>
#include <set>

namespace Quivane {

// Handles the host gave plug-ins and that are still valid. Handles come back from code
// the host does not control, so a service accepts only one found here.
class PlugInHandleSet {
 public:
  void Add(void* handle) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_handles.insert(handle);
  }
  // True when the handle was there.
  bool Remove(void* handle) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_handles.erase(handle) != 0;
  }
  bool Contains(void* handle) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return handle != nullptr && m_handles.count(handle) != 0;
  }

 private:
  std::mutex m_mutex;
  std::set<void*> m_handles;
};

}  // namespace Quivane
