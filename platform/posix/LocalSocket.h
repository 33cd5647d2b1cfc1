#pragma once

#include <sys/un.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Quivane {

class QVInterProcessFolder;

// Helpers for the Unix-domain sockets through which processes of one user reach each
// other in their private folder.
namespace LocalSocket {

using Clock = std::chrono::steady_clock;

// The address of an entry of the folder; a folder path too long for the address goes
// through the open folder handle instead. False when even that does not fit.
bool MakeAddress(sockaddr_un& address, const QVInterProcessFolder& folder, const std::string& entry);

// Whether the process at the other end runs as the effective user of this one.
bool PeerIsSameUser(int socket);

// Waits for the events on the descriptor until the deadline; false on time-out or error.
bool WaitUntil(int descriptor, short events, Clock::time_point deadline);

// Sends all bytes of a non-blocking socket before the deadline.
bool SendAll(int socket, const uint8_t* bytes, size_t count, Clock::time_point deadline);

// Fills the buffer from a non-blocking socket before the deadline; false when the peer
// ends first.
bool ReceiveAll(int socket, uint8_t* bytes, size_t count, Clock::time_point deadline);

// Connects a non-blocking socket; a full backlog is retried until the deadline.
bool ConnectBefore(int socket, const sockaddr_un& address, Clock::time_point deadline);

// Accepts connections on `listener` and hands each to `serve` (which must not close it)
// until `wakeRead` becomes readable or polling fails.
void AcceptUntilWoken(int listener, int wakeRead, const std::function<void(int connection)>& serve);

// Closes a descriptor when it leaves its scope.
class ScopedDescriptor {
 public:
  explicit ScopedDescriptor(int descriptor) : m_descriptor(descriptor) {}
  ~ScopedDescriptor();
  ScopedDescriptor(const ScopedDescriptor&) = delete;
  ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
  int Get() const { return m_descriptor; }

 private:
  int m_descriptor;
};

}  // namespace LocalSocket
}  // namespace Quivane
