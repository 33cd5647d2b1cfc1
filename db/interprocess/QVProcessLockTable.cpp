#include "db/interprocess/QVProcessLockTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/posix/QVInterProcessFolder.h"
#include "platform/posix/QVSystemQueries.h"

namespace Quivane {

namespace {

constexpr int kProcessLockSlots = 32;

std::mutex g_tableMutex;
std::unique_ptr<std::map<QVString, QVString>> g_table;

QVString MakeProcessLockObjectName(int index) {
  QVString userKey;
  GetUserNameCode(userKey);
  QVString objectName;
  QVString::Format(objectName, QVString("32464C59-F24E-4E70-BE2A-07256BBD9738-%s-%d"), userKey, index);
  return objectName;
}

}  // namespace

void CreateProcessLockTable() {
  std::lock_guard<std::mutex> guard(g_tableMutex);
  if (!g_table) g_table = std::make_unique<std::map<QVString, QVString>>();
}

void RegisterProcessLock(int index, const QVString& name) {
  const QVString objectName = MakeProcessLockObjectName(index);
  std::lock_guard<std::mutex> guard(g_tableMutex);
  if (g_table) g_table->emplace(name, objectName);
}

void DestroyProcessLockTable() {
  std::lock_guard<std::mutex> guard(g_tableMutex);
  g_table.reset();
}

QVString GetInterProcessLockObjectName(const QVString& name) {
  {
    std::lock_guard<std::mutex> guard(g_tableMutex);
    if (g_table) {
      const auto entry = g_table->find(name);
      if (entry != g_table->end()) return entry->second;
    }
  }
  QVString userKey;
  GetUserNameCode(userKey);
  QVString objectName;
  QVString::Format(objectName, QVString("%s-%s"), name, userKey);
  return objectName;
}

bool RemoveUnusedLockObject(const QVString& objectName) {
  const std::string entry = QVInterProcessFolder::ToEntryName(objectName);
  if (!QVInterProcessFolder::IsPlainName(entry)) return false;
  QVInterProcessFolder folder;
  const int descriptor = openat(folder.GetDescriptor(), entry.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  // Unlinking while holding the exclusive lock: a process that opened the file before
  // the unlink finds, after taking its lock, that the name no longer leads to its file
  // and opens the new one, so two holders never sit on two different files.
  bool removed = false;
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
    removed = unlinkat(folder.GetDescriptor(), entry.c_str(), 0) == 0;
  close(descriptor);
  return removed;
}

void RemoveStaleProcessLocks() {
  for (int index = 0; index < kProcessLockSlots; ++index) {
    RemoveUnusedLockObject(MakeProcessLockObjectName(index));
  }
}

void RemoveInterProcessLock(const QVString& name) {
  QVString userKey;
  GetUserNameCode(userKey);
  QVString objectName;
  QVString::Format(objectName, QVString("%s-%s"), name, userKey);
  RemoveUnusedLockObject(objectName);
}

}  // namespace Quivane
