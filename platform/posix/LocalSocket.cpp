#include "platform/posix/LocalSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/posix/QVInterProcessFolder.h"

namespace Quivane::LocalSocket {

bool MakeAddress(sockaddr_un& address, const QVInterProcessFolder& folder, const std::string& entry) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  std::string path = folder.GetPath() + "/" + entry;
  if (path.size() >= sizeof(address.sun_path)) {
    path = "/proc/self/fd/" + std::to_string(folder.GetDescriptor()) + "/" + entry;
  }
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  return true;
}

bool PeerIsSameUser(int socket) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == geteuid();
}

bool WaitUntil(int descriptor, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) return false;
    pollfd entry{descriptor, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool SendAll(int socket, const uint8_t* bytes, size_t count, Clock::time_point deadline) {
  while (count > 0) {
    if (!WaitUntil(socket, POLLOUT, deadline)) return false;
    const ssize_t sent = send(socket, bytes, count, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return false;
    }
    bytes += sent;
    count -= static_cast<size_t>(sent);
  }
  return true;
}

bool ReceiveAll(int socket, uint8_t* bytes, size_t count, Clock::time_point deadline) {
  while (count > 0) {
    if (!WaitUntil(socket, POLLIN, deadline)) return false;
    const ssize_t received = recv(socket, bytes, count, 0);
    if (received == 0) return false;
    if (received < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return false;
    }
    bytes += received;
    count -= static_cast<size_t>(received);
  }
  return true;
}

bool ConnectBefore(int socket, const sockaddr_un& address, Clock::time_point deadline) {
  for (;;) {
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
    // A full backlog answers EAGAIN at once; a busy receiver gets until the deadline.
    if (errno != EAGAIN && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void AcceptUntilWoken(int listener, int wakeRead, const std::function<void(int connection)>& serve) {
  for (;;) {
    pollfd entries[2] = {{listener, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[1].revents != 0) return;
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) continue;
    serve(connection);
    close(connection);
  }
}

ScopedDescriptor::~ScopedDescriptor() {
  if (m_descriptor >= 0) close(m_descriptor);
}

}  // namespace Quivane::LocalSocket
