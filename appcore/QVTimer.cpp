#include "appcore/QVTimer.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "appcore/QVEvent.h"
#include "appcore/QVTimerEventParameter.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane {

namespace {

struct STimerInfo {
  QVTimer* owner = nullptr;
  int32_t id = 0;
  QVTimer::Callback callback;
  QVTimeSecond start;
  QVTimeSecond last;
  QVTimeSecond period;
};

using TimerTable = std::vector<STimerInfo>;

constexpr uint64_t kTickTimerId = 1;
constexpr std::chrono::milliseconds kTickPeriod{1};

std::shared_ptr<TimerTable> g_table;
// No timer is due before this time, so most ticks end after reading the clock.
QVTimeSecond g_earliestDue;

// The native timer behind the tick: a window of the user-interface thread whose timer
// message runs the tick routine.
struct STick {
  std::shared_ptr<Legacy::QVMessageQueue> queue;
  Legacy::NativeWindow window = 0;
};
STick g_tick;

int64_t TickWindowProcedure(const Legacy::SNativeMessage& message) {
  if (message.message == Legacy::kMessageTimer && message.wParam == kTickTimerId) QVTimer::RunTick();
  return 0;
}

void StartTick() {
  g_tick.window = Legacy::QVNativeWindowTable::Register(&TickWindowProcedure);
  g_tick.queue = Legacy::QVMessageQueue::ForCurrentThread();
  g_tick.queue->SetTimer(g_tick.window, kTickTimerId, kTickPeriod);
}

void StopTick() {
  if (g_tick.window == 0) return;
  g_tick.queue->KillTimer(g_tick.window, kTickTimerId);
  Legacy::QVNativeWindowTable::Unregister(g_tick.window);
  g_tick = STick();
}

STimerInfo* FindEntry(const QVTimer* owner, int32_t id) {
  if (!g_table) return nullptr;
  auto found = std::find_if(g_table->begin(), g_table->end(), [owner, id](const STimerInfo& entry) {
    return entry.owner == owner && entry.id == id;
  });
  return found == g_table->end() ? nullptr : &*found;
}

void Fire(const STimerInfo& entry, const QVTimeSecond& now) {
  QVTimerEventParameter parameter;
  parameter.SetTimerID(static_cast<uint32_t>(entry.id));
  parameter.SetCurrentTime(now);
  parameter.SetStartTime(entry.start);
  parameter.SetInterval(entry.period);
  QVEvent event;
  parameter.WriteToEvent(event);
  entry.callback(event);
}

}  // namespace

QVTimer::QVTimer() = default;

QVTimer::~QVTimer() {
  std::vector<int32_t> ids = m_ids;
  for (int32_t id : ids) KillTimer(id);
}

void QVTimer::SetTimer(int32_t id, const QVTimeSecond& period, Callback callback) {
  if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end()) m_ids.push_back(id);
  if (!g_table) return;
  if (g_tick.window == 0) StartTick();
  QVTimeSecond now;
  QVTimeSecond::GetCurrentTime(now);
  STimerInfo entry{this, id, std::move(callback), now, now, period};
  if (STimerInfo* existing = FindEntry(this, id)) {
    *existing = std::move(entry);
  } else {
    g_table->push_back(std::move(entry));
  }
  g_earliestDue = std::min(g_earliestDue, now + period);
}

void QVTimer::KillTimer(int32_t id) {
  auto known = std::find(m_ids.begin(), m_ids.end(), id);
  if (known == m_ids.end()) return;
  m_ids.erase(known);
  if (!g_table) return;
  std::erase_if(*g_table,
                [this, id](const STimerInfo& entry) { return entry.owner == this && entry.id == id; });
  if (g_table->empty()) StopTick();
}

uint32_t QVTimer::RunTick() {
  if (!g_table) return 1;
  QVTimeSecond now;
  QVTimeSecond::GetCurrentTime(now);
  if (now < g_earliestDue) return 1;

  std::vector<STimerInfo> due;
  bool first = true;
  QVTimeSecond earliest;
  for (const STimerInfo& entry : *g_table) {
    QVTimeSecond next = entry.last + entry.period;
    if (next <= now) {
      due.push_back(entry);
      next = now + entry.period;
    }
    if (first || next < earliest) earliest = next;
    first = false;
  }
  if (!first) g_earliestDue = earliest;

  // Callbacks may set or kill timers (their own too) or destroy their owners: each copy is
  // checked against the live table first, and the call runs on the copy's callback.
  for (const STimerInfo& copy : due) {
    STimerInfo* live = FindEntry(copy.owner, copy.id);
    if (!live || !copy.callback) continue;
    live->last = now;
    Fire(copy, now);
  }
  return 1;
}

bool QVTimer::IsTickRunning() { return g_tick.window != 0; }

void CreateTimerTable() {
  if (!g_table) g_table = std::make_shared<TimerTable>();
}

void DestroyTimerTable() {
  StopTick();
  g_table.reset();
  g_earliestDue = QVTimeSecond();
}

}  // namespace Quivane
