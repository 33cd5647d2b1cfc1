#include "platform/posix/QVInterProcessMessenger.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"
#include "platform/posix/LocalSocket.h"
#include "platform/posix/QVInterProcessFolder.h"
#include "platform/posix/QVSystemQueries.h"
#include "platform/posix/SInterProcessName.h"

namespace Quivane {

namespace {

using LocalSocket::Clock;
using LocalSocket::ConnectBefore;
using LocalSocket::MakeAddress;
using LocalSocket::PeerIsSameUser;
using LocalSocket::SendAll;
using LocalSocket::WaitUntil;

constexpr int16_t kEndpointRefused = 2;
// A sender that stalls cannot hold the endpoint longer than this.
constexpr std::chrono::milliseconds kReceiveTimeout(10000);
// The longest text, in UTF-8 units: a message names a thing, it carries no data.
constexpr size_t kMaximumTextBytes = 65536;

std::mutex g_endpointMutex;
std::unique_ptr<QVInterProcessMessenger> g_endpoint;
std::mutex g_handlerMutex;
QVInterProcessMessenger::TextHandler g_handler;

std::string SocketEntry(const QVString& name) {
  QVString userKey;
  GetUserNameCode(userKey);
  QVString joined;
  QVString::Format(joined, QVString("%s-%s"), name, userKey);
  return QVInterProcessFolder::ToEntryName(joined) + ".sock";
}

}  // namespace

QVInterProcessMessenger::QVInterProcessMessenger(const std::string& entry)
    : m_folder(std::make_unique<QVInterProcessFolder>()), m_socketEntry(entry) {
  // The owner lock decides which process serves the name: a socket file left by an ended
  // process is replaced, a live owner's never is. The system drops the lock with its owner.
  const std::string ownerEntry = entry + ".owner";
  m_ownerLock =
      openat(m_folder->GetDescriptor(), ownerEntry.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  sockaddr_un address{};
  if (m_ownerLock < 0 || flock(m_ownerLock, LOCK_EX | LOCK_NB) != 0 ||
      !MakeAddress(address, *m_folder, entry)) {
    ThrowQVException(kEndpointRefused);
  }
  unlinkat(m_folder->GetDescriptor(), entry.c_str(), 0);
  m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int wake[2];
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(m_listener, 16) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
    ThrowQVException(kEndpointRefused);
  }
  m_wakeRead = wake[0];
  m_wakeWrite = wake[1];
  m_thread = std::thread([this] { Listen(); });
}

QVInterProcessMessenger::~QVInterProcessMessenger() {
  if (m_thread.joinable()) {
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &stop, 1);
    m_thread.join();
  }
  if (m_listener >= 0) {
    unlinkat(m_folder->GetDescriptor(), m_socketEntry.c_str(), 0);
    close(m_listener);
  }
  for (const int descriptor : {m_wakeRead, m_wakeWrite, m_ownerLock}) {
    if (descriptor >= 0) close(descriptor);
  }
}

void QVInterProcessMessenger::Listen() {
  LocalSocket::AcceptUntilWoken(m_listener, m_wakeRead, [this](int connection) { Serve(connection); });
}

void QVInterProcessMessenger::Serve(int connection) {
  if (!PeerIsSameUser(connection)) return;
  const auto deadline = Clock::now() + kReceiveTimeout;
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  for (;;) {
    if (!WaitUntil(connection, POLLIN, deadline)) return;
    const ssize_t received = recv(connection, chunk, sizeof(chunk), 0);
    if (received == 0) break;
    if (received < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return;
    }
    bytes.insert(bytes.end(), chunk, chunk + received);
    if (bytes.size() > kMaximumTextBytes) return;
  }
  QVString text;
  try {
    QVTextEncoding::FromUTF8(text, bytes.data(), static_cast<int32_t>(bytes.size()));
  } catch (const QVException&) {
    return;
  }
  if (text.GetLength() > 0) {
    TextHandler handler;
    {
      std::lock_guard<std::mutex> guard(g_handlerMutex);
      handler = g_handler;
    }
    if (handler) handler(text);
  }
  const uint8_t answer = 1;
  SendAll(connection, &answer, 1, deadline);
}

void QVInterProcessMessenger::Create(const QVString& ownName) {
  std::lock_guard<std::mutex> guard(g_endpointMutex);
  if (g_endpoint) return;
  QVString userKey;
  GetUserNameCode(userKey);
  CreateInterProcessName(ownName, userKey);
  const std::string entry = SocketEntry(ownName);
  if (!QVInterProcessFolder::IsPlainName(entry)) ThrowQVException(kEndpointRefused);
  g_endpoint.reset(new QVInterProcessMessenger(entry));
}

void QVInterProcessMessenger::Destroy() {
  std::unique_ptr<QVInterProcessMessenger> endpoint;
  {
    std::lock_guard<std::mutex> guard(g_endpointMutex);
    endpoint = std::move(g_endpoint);
  }
  endpoint.reset();
  DestroyInterProcessName();
}

int QVInterProcessMessenger::Send(const QVString& targetName, const QVString& text,
                                  std::chrono::milliseconds timeout) {
  RequireInterProcessName();
  const auto deadline = Clock::now() + std::max(timeout, std::chrono::milliseconds(0));
  const std::string entry = SocketEntry(targetName);
  if (!QVInterProcessFolder::IsPlainName(entry)) return 0;
  std::unique_ptr<QVInterProcessFolder> folder;
  try {
    folder = std::make_unique<QVInterProcessFolder>();
  } catch (const QVException&) {
    return 0;
  }
  sockaddr_un address{};
  if (!MakeAddress(address, *folder, entry)) return 0;
  const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (connection < 0) return 0;
  LocalSocket::ScopedDescriptor closer(connection);
  if (!ConnectBefore(connection, address, deadline) || !PeerIsSameUser(connection)) return 0;
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, text);
  if (static_cast<size_t>(bytes.GetSize()) > kMaximumTextBytes) return 0;
  if (!SendAll(connection, bytes.GetBuffer(), static_cast<size_t>(bytes.GetSize()), deadline) ||
      shutdown(connection, SHUT_WR) != 0) {
    return 0;
  }
  uint8_t answer = 0;
  for (;;) {
    if (!WaitUntil(connection, POLLIN, deadline)) return 0;
    const ssize_t received = recv(connection, &answer, 1, 0);
    if (received == 1) return answer != 0 ? 1 : 0;
    if (received == 0 || (errno != EAGAIN && errno != EINTR)) return 0;
  }
}

void QVInterProcessMessenger::SetTextHandler(TextHandler handler) {
  RequireInterProcessName();
  std::lock_guard<std::mutex> guard(g_handlerMutex);
  g_handler = std::move(handler);
}

int SendInterProcessText(const QVString& targetName, const QVString& text,
                         std::chrono::milliseconds timeout) {
  return QVInterProcessMessenger::Send(targetName, text, timeout);
}

void SetInterProcessTextHandler(QVInterProcessMessenger::TextHandler handler) {
  QVInterProcessMessenger::SetTextHandler(std::move(handler));
}

}  // namespace Quivane
