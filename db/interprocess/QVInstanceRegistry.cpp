#include "db/interprocess/QVInstanceRegistry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "db/interprocess/QVInterProcessLock.h"
#include "db/interprocess/QVProcessLockTable.h"
#include "db/interprocess/QVScopedInterProcessLock.h"
#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"
#include "platform/posix/QVInterProcessFolder.h"
#include "platform/posix/QVInterProcessMessenger.h"
#include "platform/posix/QVSystemQueries.h"

namespace Quivane {

namespace {

constexpr std::chrono::milliseconds kRegistrationLockTimeout(60000);
constexpr std::chrono::milliseconds kListLockTimeout(10000);
constexpr std::chrono::milliseconds kAnswerTimeout(10000);
constexpr int16_t kListUnwritable = 3;

std::mutex g_registryMutex;
std::unique_ptr<QVInstanceRegistry> g_registry;

QVString FromEntry(const std::string& entry) {
  QVString text;
  QVTextEncoding::FromUTF8(text, reinterpret_cast<const uint8_t*>(entry.data()),
                           static_cast<int32_t>(entry.size()));
  return text;
}

bool Answers(const std::string& entry) {
  try {
    return SendInterProcessText(FromEntry(entry), QVString(), kAnswerTimeout) == 1;
  } catch (const QVException&) {
    return false;
  }
}

}  // namespace

QVInstanceRegistry::QVInstanceRegistry(const QVString& ownName)
    : m_listLock(std::make_shared<QVInterProcessLock>(QVString("7DE1BB05-2C11-431E-88A4-4BC43F8586BF"))),
      m_ownName(QVInterProcessFolder::ToEntryName(ownName)) {
  QVString userKey;
  GetUserNameCode(userKey);
  QVString listName;
  QVString::Format(listName, QVString("B2CBBFA0-9E58-474C-88C8-C01122A3474E-%s"), userKey);
  m_listEntry = QVInterProcessFolder::ToEntryName(listName);
}

QVInstanceRegistry::~QVInstanceRegistry() = default;

void QVInstanceRegistry::CreateInstanceRegistry(const QVString& ownName) {
  try {
    QVInterProcessMessenger::Create(ownName);
    std::lock_guard<std::mutex> guard(g_registryMutex);
    if (g_registry) return;
    std::unique_ptr<QVInstanceRegistry> registry(new QVInstanceRegistry(ownName));
    g_registry = std::move(registry);
    g_registry->Register();
  } catch (const std::exception&) {
    // The program runs unregistered: broadcasts reach nobody, nobody reaches it.
  }
}

void QVInstanceRegistry::DestroyInstanceRegistry() {
  std::unique_ptr<QVInstanceRegistry> registry;
  {
    std::lock_guard<std::mutex> guard(g_registryMutex);
    registry = std::move(g_registry);
  }
  try {
    if (registry) registry->Unregister();
  } catch (const std::exception&) {
    // The entry stays; the next registration drops it since it no longer answers.
  }
  // The endpoint goes first: its thread may still be handing a message to the registry.
  QVInterProcessMessenger::Destroy();
  registry.reset();
}

QVInstanceRegistry& QVInstanceRegistry::GetInstance() {
  std::lock_guard<std::mutex> guard(g_registryMutex);
  if (!g_registry) ThrowQVException(1);
  return *g_registry;
}

void QVInstanceRegistry::Register() {
  // The list lock is released by the system when its holder ends, so a lock not taken
  // within the time is held by a live program: it is waited for, never removed.
  QVScopedInterProcessLock listGuard(m_listLock, false, kRegistrationLockTimeout);
  if (listGuard.IsHeld()) UpdateList();
}

void QVInstanceRegistry::UpdateList() {
  std::vector<std::string> kept;
  for (const std::string& entry : ReadList()) {
    if (entry != m_ownName && Answers(entry)) kept.push_back(entry);
  }
  if (kept.empty()) RemoveStaleProcessLocks();
  kept.push_back(m_ownName);
  WriteList(kept);
  SetInterProcessTextHandler([this](const QVString& message) { Dispatch(message); });
}

std::vector<std::string> QVInstanceRegistry::ReadList() const {
  std::vector<std::string> entries;
  QVInterProcessFolder folder;
  const int descriptor =
      openat(folder.GetDescriptor(), m_listEntry.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return entries;
  std::string bytes;
  char chunk[4096];
  ssize_t received;
  while ((received = read(descriptor, chunk, sizeof(chunk))) > 0)
    bytes.append(chunk, static_cast<size_t>(received));
  close(descriptor);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    if (end > start) entries.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

void QVInstanceRegistry::WriteList(const std::vector<std::string>& entries) const {
  std::string bytes;
  for (const std::string& entry : entries) {
    bytes.append(entry);
    bytes.push_back('\0');
  }
  QVInterProcessFolder folder;
  const int descriptor =
      openat(folder.GetDescriptor(), m_listEntry.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) ThrowQVException(kListUnwritable);
  const bool written =
      pwrite(descriptor, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
      ftruncate(descriptor, static_cast<off_t>(bytes.size())) == 0;
  close(descriptor);
  if (!written) ThrowQVException(kListUnwritable);
}

void QVInstanceRegistry::Unregister() {
  SetInterProcessTextHandler({});
  QVScopedInterProcessLock listGuard(m_listLock, false, kListLockTimeout);
  if (!listGuard.IsHeld()) return;
  std::vector<std::string> entries = ReadList();
  entries.erase(std::remove(entries.begin(), entries.end(), m_ownName), entries.end());
  WriteList(entries);
}

void QVInstanceRegistry::Broadcast(const QVString& message) {
  QVInstanceRegistry& registry = GetInstance();
  std::vector<std::string> entries;
  {
    // Sending happens after the lock is let go, so a slow receiver holds up only us.
    QVScopedInterProcessLock listGuard(registry.m_listLock, false, kListLockTimeout);
    if (listGuard.IsHeld()) entries = registry.ReadList();
  }
  for (const std::string& entry : entries) {
    if (entry == registry.m_ownName) continue;
    try {
      SendInterProcessText(FromEntry(entry), message, kAnswerTimeout);
    } catch (const QVException&) {
      // One unreachable program does not keep the message from the others.
    }
  }
}

bool QVInstanceRegistry::IsAnotherInstanceRunning() {
  QVInstanceRegistry& registry = GetInstance();
  std::vector<std::string> entries;
  {
    QVScopedInterProcessLock listGuard(registry.m_listLock, false, kRegistrationLockTimeout);
    if (listGuard.IsHeld()) entries = registry.ReadList();
  }
  return std::any_of(entries.begin(), entries.end(),
                     [&](const std::string& entry) { return entry != registry.m_ownName && Answers(entry); });
}

boost::signals2::connection QVInstanceRegistry::Subscribe(const MessageSignal::slot_type& handler,
                                                          const QVString& messageName) {
  QVInstanceRegistry& registry = GetInstance();
  std::lock_guard<std::mutex> guard(registry.m_subscriptionMutex);
  std::shared_ptr<MessageSignal>& signal = registry.m_subscriptions[messageName];
  if (!signal) signal = std::make_shared<MessageSignal>();
  return signal->connect(handler);
}

void QVInstanceRegistry::Dispatch(const QVString& message) {
  std::shared_ptr<MessageSignal> signal;
  {
    std::lock_guard<std::mutex> guard(m_subscriptionMutex);
    const auto found = m_subscriptions.find(message);
    if (found == m_subscriptions.end()) return;
    signal = found->second;
  }
  (*signal)(message);
}

}  // namespace Quivane
