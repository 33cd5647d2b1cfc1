#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/api/QVDragLoop.h"

namespace Quivane {

// A drag loop for tests: plays the pointer states of a script one after the other, as if
// the system asked about each, and records what the source answered.
class QVScriptedDragLoop : public QVDragLoop {
 public:
  struct SStep {
    SDragPointerState state;
    // The effect bits the target under the pointer would take; only allowed ones count.
    int32_t targetEffect = 0;
  };

  struct SRecord {
    std::vector<int32_t> offeredFormats;
    int32_t allowedEffects = 0;
    std::vector<int32_t> answers;                      // the query answers, after the system's default
    std::vector<int32_t> feedbackEffects;              // the effect given with each feedback
    std::vector<int32_t> defaultCursorFlags;           // the source's answers to feedback
    std::vector<std::pair<int32_t, QVData>> dropData;  // formats read at the drop with their data
  };

  explicit QVScriptedDragLoop(std::vector<SStep> steps);

  // The target reads these formats at the drop, in order.
  void SetFormatsReadAtDrop(std::vector<int32_t> formats) { m_readAtDrop = std::move(formats); }
  // Makes Run fail as when the data object cannot be made.
  void SetCannotStart(bool cannotStart) { m_cannotStart = cannotStart; }

  // The script ending without a drop counts as a cancel.
  int32_t Run(const std::vector<int32_t>& formats, int32_t allowedEffects,
              const SDragLoopCallbacks& callbacks) override;

  const SRecord& GetRecord() const { return m_record; }
  int32_t GetRunCount() const { return m_runs; }

 private:
  int32_t Drop(const SStep& step, int32_t allowedEffects, const SDragLoopCallbacks& callbacks);

  std::vector<SStep> m_steps;
  std::vector<int32_t> m_readAtDrop;
  bool m_cannotStart = false;
  int32_t m_runs = 0;
  SRecord m_record;
};

// The effect a target with these effect bits takes, as the system reports it: the first
// of move, copy, link that is allowed, or 0.
int32_t ChooseDragEffect(int32_t targetEffects, int32_t allowedEffects);

}  // namespace Quivane
