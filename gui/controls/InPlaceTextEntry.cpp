#include "gui/controls/InPlaceTextEntry.h"

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "gui/controls/QVEditBox.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"

namespace Quivane {

namespace {

constexpr int32_t kBoxId = 1;
constexpr int32_t kMargin = 5;
constexpr uint32_t kEnterKeyBit = 0x1;
constexpr uint32_t kKeyMaskCleared = ~0x3u;

// Ends the modal loop of the entry's window with the command. The window is told directly:
// the root view does not yet hand the commands its views perform on to its window.
void EndEntry(const QVView::Pointer& box, const QVNamedIdentifier& command) {
  const auto commandId = static_cast<uint32_t>(command.GetID());
  const auto root = std::dynamic_pointer_cast<QVSash>(box->GetRootView());
  const std::shared_ptr<QVWindow> window = root ? root->GetWindow() : nullptr;
  if (!window) {
    box->PerformCommand(commandId);
    return;
  }
  QVEvent execute;
  QVCommandEventParameter parameter(static_cast<uint32_t>(CommandExecuteEvent.GetID()));
  parameter.SetCommandID(commandId);
  parameter.WriteToEvent(execute);
  window->SendEvent(execute);
}

// Return confirms and Escape cancels. The window's own default-key handling would confirm a
// single-line entry; until the root view passes keys to it, the entry does that itself.
// Alt+Return never confirms: a multi-line box takes it as a plain Return.
uint32_t HandleEntryKey(const std::weak_ptr<QVEditBox>& weakBox, QVEvent& event) {
  const std::shared_ptr<QVEditBox> box = weakBox.lock();
  QVKeyboardEventParameter key(event);
  if (!box || key.GetEventID() != KeyDownEvent.GetID()) return 0;
  if (key.GetKeyCode() == kKeyCodeEscape) {
    EndEntry(box, CancelCommand);
    return 1;
  }
  if (key.GetKeyCode() != kKeyCodeReturn && key.GetKeyCode() != kKeyCodeKeypadEnter) return 0;
  if ((key.GetModifierKeys() & kModifierAlt) == 0) {
    EndEntry(box, OkCommand);
    return 1;
  }
  if (QVEditBox::IsSingleLine(box) != 0) return 0;
  // A copy without Alt: the event itself goes on to the box unchanged, where the engine
  // leaves a modified Return alone.
  QVEvent plain(event);
  key.SetModifierKeys(0);
  key.WriteToEvent(plain);
  box->OnKey(plain);
  return 0;
}

}  // namespace

std::shared_ptr<QVWindow> CreateInPlaceEditWindow(const QVString& text, const SRect& rect, int32_t a,
                                                  int32_t b, int32_t c, int32_t d,
                                                  const std::shared_ptr<QVView>& owner) {
  const QVWindow::Pointer window = QVWindow::Create(SWindowStyle{6, 768, 5, 2});
  const std::shared_ptr<QVEditBox> box = QVEditBox::Create();
  window->AddView(box);
  QVEditBox::SetText(box, text);
  QVEditBox::SetAlignment(box, a);
  QVEditBox::SetKind(box, b);
  QVEditBox::SetMaxLength(box, c);
  QVEditBox::SetSingleLine(box, static_cast<uint32_t>(d));
  uint32_t mask = box->GetKeyAcceptMask() & kKeyMaskCleared;
  const std::weak_ptr<QVEditBox> weakBox = box;
  // The connection lives as long as the box's sender.
  box->GetEventSender().ConnectEvent(KeyDownEvent.GetID(),
                                     [weakBox](QVEvent& event) { return HandleEntryKey(weakBox, event); });
  if (d == 0) mask |= kEnterKeyBit;
  box->SetID(kBoxId);
  box->SetKeyAcceptMask(mask);
  box->Move(window->GetClientView()->GetBounds());
  box->SetAutoResizeFlags(15);
  box->SetEnabled(1);
  box->SetShown(1);
  box->SetFocus();
  window->SetFrame(
      SRect{rect.left - kMargin, rect.top - kMargin, rect.right + kMargin, rect.bottom + kMargin});
  window->BindView(owner);
  return window;
}

std::shared_ptr<QVEditBox> GetInPlaceEditBox(const std::shared_ptr<QVWindow>& window) {
  if (!window || !window->GetRootView()) return nullptr;
  return std::dynamic_pointer_cast<QVEditBox>(window->GetRootView()->FindView(kBoxId));
}

int32_t RunInPlaceEditWindow(const std::shared_ptr<QVWindow>& window, QVString& out) {
  out.Empty();
  if (!window) return 0;
  window->SetVisible(true);
  const int32_t ended = window->RunModalLoop();
  window->Close();
  if (CancelCommand == ended) return 0;
  QVEditBox::GetText(GetInPlaceEditBox(window), out);
  return 1;
}

int32_t RunInPlaceEditNumber(const std::shared_ptr<QVWindow>& window, QVRational& out) {
  QVString text;
  if (RunInPlaceEditWindow(window, text) == 0) return 0;
  QVRational number;
  if (!QVString::ToRational(number, text)) return 0;
  out = number;
  return 1;
}

int32_t EditTextInPlace(QVString& out, const QVString& text, const SRect& rect, int32_t a, int32_t b,
                        int32_t c, int32_t d, const std::shared_ptr<QVView>& owner) {
  return RunInPlaceEditWindow(CreateInPlaceEditWindow(text, rect, a, b, c, d, owner), out);
}

int32_t EditNumberInPlace(QVRational& out, const QVString& text, const QVRational& minimum,
                          const QVRational& maximum, const SRect& rect, int32_t a, int32_t b, int32_t c,
                          const std::shared_ptr<QVView>& owner) {
  const std::shared_ptr<QVWindow> window = CreateInPlaceEditWindow(text, rect, a, b, c, 1, owner);
  const std::shared_ptr<QVEditBox> box = GetInPlaceEditBox(window);
  QVEditBox::SetMinimum(box, minimum);
  QVEditBox::SetMaximum(box, maximum);
  return RunInPlaceEditNumber(window, out);
}

}  // namespace Quivane
