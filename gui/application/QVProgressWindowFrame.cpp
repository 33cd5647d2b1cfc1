#include "gui/application/QVProgressWindowFrame.h"

#include <cassert>

#include "gui/application/QVProgressEntry.h"
#include "gui/application/WindowClientArea.h"
#include "gui/view/QVView.h"
#include "gui/window/QVWindow.h"

namespace Quivane {

namespace {

std::shared_ptr<QVView> PanelOf(const std::shared_ptr<QVProgressEntryView>& view) {
  const auto entry = std::dynamic_pointer_cast<QVProgressEntry>(view);
  assert(entry && "the frame holds only the entries it made");
  return entry ? entry->GetView() : nullptr;
}

}  // namespace

std::shared_ptr<QVProgressEntryView> QVProgressWindowFrame::CreateEntryView(int32_t id) {
  return std::make_shared<QVProgressEntry>(id);
}

void QVProgressWindowFrame::CreateWindow(const QVString& title) {
  m_window = QVWindow::Create(SWindowStyle{4, 4, 3, 256});
  m_window->SetTitle(title);
  m_content = QVView::Create();
  m_window->SetContentView(m_content);
}

void QVProgressWindowFrame::AddView(const std::shared_ptr<QVProgressEntryView>& view) {
  if (const auto panel = PanelOf(view); panel && m_content) m_content->AddChild(panel);
}

void QVProgressWindowFrame::RemoveView(const std::shared_ptr<QVProgressEntryView>& view) {
  if (const auto panel = PanelOf(view)) panel->RemoveFromParent();
}

void QVProgressWindowFrame::SetClientSize(int32_t width, int32_t height) {
  if (!m_window) return;
  const SRect frame = m_window->GetFrame();
  const SRect client = m_window->GetClientView()->GetFrame();
  const int32_t left = frame.left + client.left;
  const int32_t top = frame.top + client.top;
  SetWindowClientArea(*m_window, SRect{left, top, left + width, top + height});
  m_content->Move(SRect{0, 0, width, height});
}

void QVProgressWindowFrame::ShowWindow() {
  if (!m_window) return;
  m_window->CenterOnOwner();
  m_window->SetVisible(true);
}

void QVProgressWindowFrame::CloseWindow() {
  if (m_window) m_window->Close();
  m_window.reset();
  m_content.reset();
}

}  // namespace Quivane
