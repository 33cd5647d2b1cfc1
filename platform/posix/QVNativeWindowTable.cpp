#include "platform/posix/QVNativeWindowTable.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/posix/QVMessageQueue.h"

namespace Quivane::Legacy {

namespace {

struct SWindowEntry {
  QVNativeWindowTable::Procedure procedure;
  std::weak_ptr<QVMessageQueue> owner;
};

struct SWindowTable {
  std::mutex mutex;
  std::unordered_map<NativeWindow, SWindowEntry> windows;
  NativeWindow next = 1;
};

SWindowTable& Table() {
  static SWindowTable table;
  return table;
}

}  // namespace

NativeWindow QVNativeWindowTable::Register(Procedure procedure) {
  auto queue = QVMessageQueue::ForCurrentThread();
  SWindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  NativeWindow window = table.next++;
  table.windows[window] = SWindowEntry{std::move(procedure), queue};
  return window;
}

void QVNativeWindowTable::Unregister(NativeWindow window) {
  SWindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.windows.erase(window);
}

bool QVNativeWindowTable::Exists(NativeWindow window) {
  SWindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.windows.count(window) != 0;
}

int64_t QVNativeWindowTable::Dispatch(const SNativeMessage& message) {
  Procedure procedure;
  {
    SWindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.windows.find(message.window);
    if (found == table.windows.end()) return 0;
    procedure = found->second.procedure;
  }
  // Called without the table's lock: a procedure may create or destroy windows.
  return procedure ? procedure(message) : 0;
}

std::shared_ptr<QVMessageQueue> QVNativeWindowTable::OwnerQueue(NativeWindow window) {
  SWindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.windows.find(window);
  return found == table.windows.end() ? nullptr : found->second.owner.lock();
}

bool QVNativeWindowTable::Post(const SNativeMessage& message) {
  auto queue = OwnerQueue(message.window);
  return queue && queue->Post(message);
}

int64_t QVNativeWindowTable::Send(const SNativeMessage& message) {
  auto queue = OwnerQueue(message.window);
  return queue ? queue->Send(message) : 0;
}

}  // namespace Quivane::Legacy
