#include "platform/headless/QVScriptedDragLoop.h"

namespace Quivane {

namespace {

// The effect bit as the source's callbacks see it: link is 3.
int32_t ToReportedEffect(int32_t effectBit) { return effectBit == 4 ? 3 : effectBit; }

}  // namespace

int32_t ChooseDragEffect(int32_t targetEffects, int32_t allowedEffects) {
  const int32_t usable = targetEffects & allowedEffects;
  for (int32_t bit : {2, 1, 4}) {
    if ((usable & bit) != 0) return bit;
  }
  return 0;
}

QVScriptedDragLoop::QVScriptedDragLoop(std::vector<SStep> steps) : m_steps(std::move(steps)) {}

int32_t QVScriptedDragLoop::Run(const std::vector<int32_t>& formats, int32_t allowedEffects,
                                const SDragLoopCallbacks& callbacks) {
  ++m_runs;
  if (m_cannotStart) return 0;
  m_record = SRecord{};
  m_record.offeredFormats = formats;
  m_record.allowedEffects = allowedEffects;
  for (const SStep& step : m_steps) {
    if (callbacks.progress) callbacks.progress(step.state);
    int32_t answer = callbacks.queryContinue ? callbacks.queryContinue(step.state) : 0;
    if (answer == 0) answer = DefaultDragQueryContinue(step.state);
    m_record.answers.push_back(answer);
    if (answer == 3) return 0;
    if (answer == 2) return Drop(step, allowedEffects, callbacks);
    const int32_t effect = ToReportedEffect(ChooseDragEffect(step.targetEffect, allowedEffects));
    m_record.feedbackEffects.push_back(effect);
    if (callbacks.giveFeedback)
      m_record.defaultCursorFlags.push_back(callbacks.giveFeedback(step.state, effect));
  }
  return 0;
}

int32_t QVScriptedDragLoop::Drop(const SStep& step, int32_t allowedEffects,
                                 const SDragLoopCallbacks& callbacks) {
  const int32_t effect = ChooseDragEffect(step.targetEffect, allowedEffects);
  if (effect == 0) return 0;
  for (int32_t format : m_readAtDrop) {
    QVData data;
    if (callbacks.requestData && callbacks.requestData(format, data))
      m_record.dropData.emplace_back(format, data);
  }
  return effect;
}

}  // namespace Quivane
