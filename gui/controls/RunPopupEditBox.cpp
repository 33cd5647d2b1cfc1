#include "gui/controls/RunPopupEditBox.h"

#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/display/DisplayScale.h"
#include "gui/controls/QVPopupEditBoxWithSpinView.h"
#include "gui/window/QVWindow.h"

namespace Quivane {

std::shared_ptr<QVWindow> CreatePopupEditBoxWindow(const SPoint& point, int32_t minimum, int32_t maximum,
                                                   int32_t value, const std::shared_ptr<QVView>& owner,
                                                   const QVEventHandler& handler) {
  const QVWindow::Pointer window = QVWindow::Create(SWindowStyle{6, 0, QVWindow::kKindModalPopup, 2});
  auto box = QVView::MakeShared<QVPopupEditBoxWithSpinView>();
  window->AddView(box);
  box->SetID(1);
  // The box fills the client view, inside the window's thin edges, and stretches with it.
  box->Move(window->GetClientView()->GetBounds());
  box->SetEnabled(1);
  box->SetAutoResizeFlags(15);
  box->SetShown(1);
  box->SetFocus();
  // The connections live as long as the box: nobody disconnects them earlier.
  box->GetEventSender().ConnectEvent(kPopupEditBoxValueChangedEvent.GetID(), handler);
  box->GetEventSender().ConnectEvent(kPopupEditBoxValueEnteredEvent.GetID(), handler);
  box->SetMinimum(minimum);
  box->SetMaximum(maximum);
  box->SetValue(value);
  const int32_t width = ScaleToDisplayX(70);
  const int32_t height = ScaleToDisplayY(28);
  const int32_t left = point.x - width / 2;
  const int32_t top = point.y - height / 2;
  window->SetFrame(SRect{left, top, left + width, top + height});
  window->FitIntoOwnerMonitor();
  window->BindView(owner);
  return window;
}

int32_t RunPopupWindowModal(const std::shared_ptr<QVWindow>& window) {
  if (!window) return 0;
  window->SetVisible(true);
  const int32_t ended = window->RunModalLoop();
  window->Close();
  return CancelCommand == ended ? 0 : 1;
}

int32_t RunPopupEditBox(const SPoint& point, int32_t minimum, int32_t maximum, int32_t value,
                        const std::shared_ptr<QVView>& owner, const QVEventHandler& handler) {
  return RunPopupWindowModal(CreatePopupEditBoxWindow(point, minimum, maximum, value, owner, handler));
}

}  // namespace Quivane
