#include "gui/application/QVProgressEntry.h"

#include <algorithm>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/application/QVProgressWindow.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVException.h"
#include "gui/controls/ControlText.h"
#include "gui/controls/QVProgressBar.h"
#include "gui/controls/QVPushButton.h"
#include "gui/controls/QVStaticText.h"

namespace Quivane {

namespace {

constexpr uint32_t kCancelLabel = 0xF0001;

QVString CancelLabel() {
  QVString label;
  try {
    QVResource::GetString(label, kCancelLabel, GetFrameworkResources());
  } catch (const QVException&) {
    label = QVString(u"Cancel");
  }
  return label;
}

// The cancel command of an entry's button: enabled while the button is, and its execution
// marks the entry cancelled (which disables the button) and lets the command go on.
uint32_t AnswerCancel(QVEvent& event, const std::shared_ptr<QVPushButton>& button, int32_t id) {
  QVCommandEventParameter command(event);
  if (!button || !(CancelCommand == static_cast<int32_t>(command.GetCommandID()))) return 0;
  if (command.GetEventID() == static_cast<uint32_t>(CommandQueryEvent.GetID())) {
    command.SetEnabled(button->IsEnabled() ? 1 : 0);
    command.WriteToEvent(event);
    return 1;
  }
  try {
    QVProgressWindow::Get().ExecuteCancel(id);
  } catch (const QVException&) {
    // The progress window is gone already: there is nothing left to cancel.
  }
  return 0;
}

}  // namespace

QVProgressEntry::QVProgressEntry(int32_t id)
    : m_id(id),
      m_panel(QVView::Create()),
      m_text(QVStaticText::Create(QVString())),
      m_bar(QVProgressBar::Create()),
      m_cancel(QVPushButton::Create(CancelLabel(), 0, false, static_cast<uint32_t>(CancelCommand.GetID()),
                                    QVPushButton::kKindCancel)) {
  const int32_t margin = ScaleToDisplayX(10);
  const int32_t width = ScaleToDisplayX(320);
  const int32_t textHeight = MeasureControlText(QVString(u"Ag")).height;
  const SSize button = m_cancel->GetPreferredSize();
  const int32_t rowHeight = std::max(ScaleToDisplayY(14), button.height);
  const int32_t rowTop = margin + textHeight + margin / 2;
  m_text->Move(SRect{margin, margin, width - margin, margin + textHeight});
  const int32_t buttonLeft = width - margin - button.width;
  m_cancel->Move(SRect{buttonLeft, rowTop, width - margin, rowTop + rowHeight});
  const int32_t barHeight = ScaleToDisplayY(14);
  const int32_t barTop = rowTop + (rowHeight - barHeight) / 2;
  m_bar->Move(SRect{margin, barTop, buttonLeft - margin, barTop + barHeight});
  m_panel->Move(SRect{0, 0, width, rowTop + rowHeight + margin});
  m_panel->AddChild(m_text);
  m_panel->AddChild(m_bar);
  m_panel->AddChild(m_cancel);
  // The panel may outlive the entry in a closing window: the handler keeps only the id and
  // a weak hold on the button.
  auto handler = [id, button = std::weak_ptr<QVPushButton>(m_cancel)](QVEvent& event) {
    return AnswerCancel(event, button.lock(), id);
  };
  m_panel->GetEventSender().ConnectEvent(CommandQueryEvent.GetID(), handler);
  m_panel->GetEventSender().ConnectEvent(CommandExecuteEvent.GetID(), handler);
}

SRect QVProgressEntry::GetFrame() const { return m_panel->GetFrame(); }

void QVProgressEntry::SetFrame(const SRect& frame) { m_panel->Move(frame); }

void QVProgressEntry::SetText(const QVString& text) { m_text->SetText(text); }

void QVProgressEntry::SetIndeterminate(bool on) { m_bar->SetIndeterminate(on); }

void QVProgressEntry::SetPosition(int64_t position) { m_bar->SetPosition(position); }

void QVProgressEntry::SetLimit(int64_t limit) { m_bar->SetLimit(limit); }

void QVProgressEntry::SetCancelEnabled(bool enabled) { m_cancel->SetEnabled(enabled ? 1 : 0); }

}  // namespace Quivane
