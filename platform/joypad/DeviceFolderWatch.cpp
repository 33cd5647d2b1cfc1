#include "platform/joypad/DeviceFolderWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace Quivane::Legacy {

DeviceFolderWatch::DeviceFolderWatch(const std::string& folder, std::function<void()> changed)
    : m_changed(std::move(changed)) {
  m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_inotify < 0) return;
  m_stop = eventfd(0, EFD_CLOEXEC);
  if (m_stop < 0 || inotify_add_watch(m_inotify, folder.c_str(), IN_CREATE | IN_ATTRIB) < 0) return;
  m_thread = std::thread([this] { Run(); });
}

DeviceFolderWatch::~DeviceFolderWatch() {
  if (m_thread.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof(one));
    m_thread.join();
  }
  if (m_stop >= 0) close(m_stop);
  if (m_inotify >= 0) close(m_inotify);
}

void DeviceFolderWatch::Run() {
  for (;;) {
    pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    // The events themselves do not matter: any change asks for a rescan.
    alignas(inotify_event) char buffer[4096];
    while (read(m_inotify, buffer, sizeof(buffer)) > 0) {
    }
    m_changed();
  }
}

}  // namespace Quivane::Legacy
