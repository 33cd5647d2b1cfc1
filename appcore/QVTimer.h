#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "appcore/QVTimeSecond.h"

namespace Quivane {

class QVEvent;

// Gives its owner any number of periodic timers, each with the owner's own id and a
// callback that receives a timer event. All timers of the process live in one table that a
// single 1 ms tick of the user-interface thread drives; the tick runs only while a timer
// exists. A timer fires at most once per tick, and its period counts from the tick that
// delivered its previous firing. User-interface thread only.
class QVTimer {
 public:
  using Callback = std::function<void(QVEvent&)>;

  QVTimer();
  QVTimer(const QVTimer&) = delete;
  QVTimer& operator=(const QVTimer&) = delete;
  // Kills every timer of this object.
  virtual ~QVTimer();

  // Starts timer id, or restarts it with the new period and callback. Without a timer
  // table the id is remembered but never fires.
  void SetTimer(int32_t id, const QVTimeSecond& period, Callback callback);
  // Nothing for an id this object has not set.
  void KillTimer(int32_t id);

  // The tick routine: fires every timer that is due. The native tick calls it; returns 1.
  static uint32_t RunTick();
  static bool IsTickRunning();

 private:
  std::vector<int32_t> m_ids;
};

// The process-wide timer table: made during application start-up; destroying it stops
// the tick, and later timer calls do nothing.
void CreateTimerTable();
void DestroyTimerTable();

}  // namespace Quivane
