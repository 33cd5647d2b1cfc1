#include "appcore/input/QVDigitizerContextHolder.h"

#include <chrono>
#include <thread>

namespace Quivane {

std::unique_ptr<QVDigitizerContextHolder> QVDigitizerContextHolder::Create(QVDigitizerPlatform& platform,
                                                                           int32_t& tabletInterfaceKind) {
  std::unique_ptr<QVDigitizerContextHolder> holder(new QVDigitizerContextHolder(platform));
  try {
    holder->m_context = platform.OpenContext(tabletInterfaceKind);
  } catch (...) {
    // Pen input simply stays off; the program runs on with the mouse.
    return holder;
  }
  if (!holder->m_context) tabletInterfaceKind = kNoTablet;
  return holder;
}

QVDigitizerContextHolder::~QVDigitizerContextHolder() { m_platform.DestroyContexts(); }

int32_t QVDigitizerContextHolder::CloseContext() { return m_context ? m_context->Close() : 0; }

int32_t QVDigitizerContextHolder::RefreshAfter(int32_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  return m_context ? m_context->Refresh() : 0;
}

}  // namespace Quivane
