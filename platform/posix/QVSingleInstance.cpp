#include "platform/posix/QVSingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "foundation/QVException.h"
#include "platform/posix/LocalSocket.h"
#include "platform/posix/QVInterProcessFolder.h"

namespace Quivane {

namespace {

using LocalSocket::Clock;

// A launch hands over at once; it must not hang on a running instance that does not answer.
constexpr std::chrono::milliseconds kHandOverTimeout(1000);
// A connection that stalls cannot hold the listener longer than this.
constexpr std::chrono::milliseconds kReceiveTimeout(5000);
constexpr size_t kFrameHeaderSize = 5;

int TakeLock(const QVInterProcessFolder& folder, const std::string& entry) {
  const int lock =
      openat(folder.GetDescriptor(), entry.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock < 0) return -1;
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    close(lock);
    return -1;
  }
  return lock;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

void AppendFrame(std::vector<uint8_t>& bytes, QVSingleInstance::SRequest::Kind kind,
                 const std::string& payload) {
  const auto length = static_cast<uint32_t>(payload.size());
  bytes.push_back(static_cast<uint8_t>(kind));
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(length >> shift));
  bytes.insert(bytes.end(), payload.begin(), payload.end());
}

}  // namespace

QVSingleInstance::QVSingleInstance(std::unique_ptr<QVInterProcessFolder> folder, std::string identifier,
                                   int lock)
    : m_folder(std::move(folder)), m_socketEntry(std::move(identifier) + ".sock"), m_lock(lock) {}

std::unique_ptr<QVSingleInstance> QVSingleInstance::Start(
    const std::string& identifier, const std::vector<std::string>& arguments,
    const std::vector<std::chrono::milliseconds>& retryWaits) {
  if (!QVInterProcessFolder::IsPlainName(identifier)) return nullptr;
  std::unique_ptr<QVInterProcessFolder> folder;
  try {
    folder = std::make_unique<QVInterProcessFolder>();
  } catch (const QVException&) {
    return nullptr;
  }
  const std::string lockEntry = identifier + ".lock";
  int lock = TakeLock(*folder, lockEntry);
  // A launch with documents hands them over at once; a bare launch waits for the running
  // instance to end, in case it is ending just now.
  for (size_t retry = 0; lock < 0 && arguments.empty() && retry < retryWaits.size(); ++retry) {
    std::this_thread::sleep_for(retryWaits[retry]);
    lock = TakeLock(*folder, lockEntry);
  }
  if (lock >= 0)
    return std::unique_ptr<QVSingleInstance>(new QVSingleInstance(std::move(folder), identifier, lock));
  HandOver(*folder, identifier + ".sock", arguments);
  return nullptr;
}

std::vector<QVSingleInstance::SRequest> QVSingleInstance::RequestsOf(
    const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<SRequest> requests;
  const bool quiet = !arguments.empty() && arguments[0] == kQuietLaunchIdentifier;
  const bool background = quiet && arguments.size() >= 2 && arguments[1] == kBackgroundIdentifier;
  for (auto it = arguments.rbegin(); !quiet && it != arguments.rend(); ++it) {
    // The running instance works in another folder: a relative path is made absolute here.
    std::string path = (it->empty() || it->front() == '/' || folder.empty()) ? *it : folder + "/" + *it;
    // Like a name too long for the system's table, an overlong path is not handed over.
    if (path.empty() || path.size() > kMaximumPathUnits) continue;
    requests.push_back({SRequest::kOpenPath, std::move(path)});
  }
  if (!background) requests.push_back({SRequest::kRaise, {}});
  return requests;
}

void QVSingleInstance::HandOver(const QVInterProcessFolder& folder, const std::string& socketEntry,
                                const std::vector<std::string>& arguments) {
  std::vector<uint8_t> bytes;
  for (const SRequest& request : RequestsOf(arguments, CurrentFolder()))
    AppendFrame(bytes, request.kind, request.path);
  if (bytes.empty()) return;
  sockaddr_un address{};
  if (!LocalSocket::MakeAddress(address, folder, socketEntry)) return;
  const LocalSocket::ScopedDescriptor connection(
      socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (connection.Get() < 0) return;
  const auto deadline = Clock::now() + kHandOverTimeout;
  // Paths are never told to a process of another user.
  if (!LocalSocket::ConnectBefore(connection.Get(), address, deadline) ||
      !LocalSocket::PeerIsSameUser(connection.Get())) {
    return;
  }
  LocalSocket::SendAll(connection.Get(), bytes.data(), bytes.size(), deadline);
}

QVSingleInstance::~QVSingleInstance() {
  if (m_thread.joinable()) {
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &stop, 1);
    m_thread.join();
  }
  if (m_listener >= 0) {
    unlinkat(m_folder->GetDescriptor(), m_socketEntry.c_str(), 0);
    close(m_listener);
  }
  for (const int descriptor : {m_wakeRead, m_wakeWrite, m_lock}) {
    if (descriptor >= 0) close(descriptor);
  }
}

void QVSingleInstance::Listen(Notify notify) {
  if (m_thread.joinable()) return;
  m_notify = std::move(notify);
  sockaddr_un address{};
  if (!LocalSocket::MakeAddress(address, *m_folder, m_socketEntry)) return;
  // The lock makes this process the socket's only rightful owner: a file left by an ended
  // instance is replaced.
  unlinkat(m_folder->GetDescriptor(), m_socketEntry.c_str(), 0);
  m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int wake[2];
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(m_listener, 16) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
    if (m_listener >= 0) close(m_listener);
    m_listener = -1;
    return;
  }
  m_wakeRead = wake[0];
  m_wakeWrite = wake[1];
  m_thread = std::thread([this] { Serve(); });
}

bool QVSingleInstance::Take(SRequest& request) {
  std::lock_guard<std::mutex> guard(m_mutex);
  if (m_requests.empty()) return false;
  request = std::move(m_requests.front());
  m_requests.pop_front();
  return true;
}

void QVSingleInstance::Serve() {
  LocalSocket::AcceptUntilWoken(m_listener, m_wakeRead, [this](int connection) { Receive(connection); });
}

void QVSingleInstance::Receive(int connection) {
  if (!LocalSocket::PeerIsSameUser(connection)) return;
  const auto deadline = Clock::now() + kReceiveTimeout;
  // Frames are kept until the sender has finished, so a broken hand-over opens nothing
  // past the frame that broke.
  std::vector<SRequest> received;
  for (;;) {
    uint8_t header[kFrameHeaderSize];
    if (!LocalSocket::WaitUntil(connection, POLLIN, deadline)) break;
    if (recv(connection, header, 1, MSG_PEEK) <= 0) break;  // the sender has finished
    if (!LocalSocket::ReceiveAll(connection, header, sizeof(header), deadline)) break;
    uint32_t length = 0;
    for (int i = 4; i >= 1; --i) length = (length << 8) | header[i];
    const auto kind = static_cast<SRequest::Kind>(header[0]);
    const bool known = (kind == SRequest::kOpenPath && length > 0 && length <= kMaximumPathUnits) ||
                       (kind == SRequest::kRaise && length == 0);
    if (!known) break;
    SRequest request{kind, std::string(length, '\0')};
    if (length > 0 && !LocalSocket::ReceiveAll(connection, reinterpret_cast<uint8_t*>(request.path.data()),
                                               length, deadline)) {
      break;
    }
    if (request.path.find('\0') != std::string::npos) break;  // no path holds one
    received.push_back(std::move(request));
  }
  if (received.empty()) return;
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (SRequest& request : received) m_requests.push_back(std::move(request));
  }
  if (m_notify) m_notify();
}

}  // namespace Quivane
