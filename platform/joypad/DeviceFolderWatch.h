#pragma once

#include <functional>
#include <string>
#include <thread>

namespace Quivane::Legacy {

// Watches a device folder (/dev/input) on a thread of its own and calls changed whenever an
// entry appears or its permissions change, which is when a plugged-in controller becomes
// readable. Does nothing when the folder cannot be watched.
class DeviceFolderWatch {
 public:
  DeviceFolderWatch(const std::string& folder, std::function<void()> changed);
  ~DeviceFolderWatch();
  DeviceFolderWatch(const DeviceFolderWatch&) = delete;
  DeviceFolderWatch& operator=(const DeviceFolderWatch&) = delete;

  bool IsWatching() const { return m_thread.joinable(); }

 private:
  void Run();

  std::function<void()> m_changed;
  int m_inotify = -1;
  int m_stop = -1;  // an eventfd that ends the thread
  std::thread m_thread;
};

}  // namespace Quivane::Legacy
