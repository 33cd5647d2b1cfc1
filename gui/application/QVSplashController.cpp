#include "gui/application/QVSplashController.h"

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/QVTimerEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "gui/view/QVView.h"
#include "gui/window/QVWindow.h"

namespace Quivane {

const QVNamedIdentifier SplashTimerId(nullptr, nullptr, 0);
const QVNamedIdentifier SplashCloseAllowedKey(nullptr, nullptr, 0);

namespace {

constexpr int64_t kTimerPeriodMilliseconds = 100;

}  // namespace

QVSplashController::QVSplashController(const std::shared_ptr<QVWindow>& window, int32_t timed,
                                       const QVTimeSecond& duration)
    : m_window(window), m_timed(timed), m_duration(duration) {}

void QVSplashController::Start(const std::shared_ptr<QVSplashController>& controller,
                               const std::shared_ptr<QVView>& iconView) {
  iconView->GetEventSender().ConnectAllEvents(BindEventHandler(controller, &QVSplashController::HandleEvent));
  if (controller->m_timed != 0)
    iconView->SetTimer(static_cast<uint32_t>(SplashTimerId.GetID()),
                       QVTimeSecond::FromMilliseconds(kTimerPeriodMilliseconds));
  if (const auto window = controller->m_window.lock())
    window->GetEventSender().ConnectAllEvents(BindEventHandler(controller, &QVSplashController::HandleEvent));
}

uint32_t QVSplashController::HandleEvent(QVEvent& event) {
  const int32_t id = event.GetEventID();
  if (id == MouseLeftDownEvent.GetID()) {
    Close();
    return 1;
  }
  if (id == TimerEvent.GetID()) {
    const QVTimerEventParameter timer(event);
    // Only the timed form ends by time: a tick reaching an untimed splash is no reason to go.
    if (m_timed != 0 && timer.GetCurrentTime().GetNanoseconds() - timer.GetStartTime().GetNanoseconds() >
                            m_duration.GetNanoseconds())
      Close();
    return 1;
  }
  if (id != CommandQueryEvent.GetID() && id != CommandExecuteEvent.GetID()) return 0;
  QVCommandEventParameter command(event);
  const auto commandId = static_cast<int32_t>(command.GetCommandID());
  if (!(OkCommand == commandId) && !(CancelCommand == commandId)) return 0;
  if (id == CommandQueryEvent.GetID()) {
    command.SetEnabled(1);
    command.WriteToEvent(event);
  } else {
    Close();
  }
  return 1;
}

void QVSplashController::Close() {
  const auto window = m_window.lock();
  if (!window) return;
  uint32_t allowed = 0;
  if (const auto* value =
          window->GetValue(static_cast<uint32_t>(SplashCloseAllowedKey.GetID())).Get<uint32_t>())
    allowed = *value;
  if (allowed != 0) window->Close();
}

}  // namespace Quivane
