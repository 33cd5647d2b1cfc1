#pragma once

#include <cstdint>
#include <memory>

#include "appcore/input/QVDigitizerPlatform.h"

namespace Quivane {

// The pen tablet context in use, kept by the digitizer service from the start of pen input
// to its end. Destroying the holder destroys the platform's contexts too, so a holder made
// to restart pen input obtains fresh ones. User-interface thread.
class QVDigitizerContextHolder {
 public:
  // Tablet interface settings.
  static constexpr int32_t kNoTablet = 0;
  static constexpr int32_t kWinTabInterface = 1000;
  static constexpr int32_t kInkInterface = 1001;

  // Takes the context the platform offers for the setting; when it offers none the setting
  // becomes kNoTablet. A platform that throws leaves the holder without a context and the
  // setting as it was.
  static std::unique_ptr<QVDigitizerContextHolder> Create(QVDigitizerPlatform& platform,
                                                          int32_t& tabletInterfaceKind);

  QVDigitizerContextHolder(const QVDigitizerContextHolder&) = delete;
  QVDigitizerContextHolder& operator=(const QVDigitizerContextHolder&) = delete;
  ~QVDigitizerContextHolder();

  bool HasContext() const { return m_context != nullptr; }
  // The context's close result; 0 without a context.
  int32_t CloseContext();
  // Blocks the calling thread for the given time first, then the context's refresh result;
  // 0 without a context.
  int32_t RefreshAfter(int32_t milliseconds);

 private:
  explicit QVDigitizerContextHolder(QVDigitizerPlatform& platform) : m_platform(platform) {}

  QVDigitizerPlatform& m_platform;
  QVDigitizerContext* m_context = nullptr;
};

}  // namespace Quivane
