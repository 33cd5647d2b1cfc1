#pragma once

#include <cstdint>
#include <memory>

#include "appcore/application/QVProgressWindowHost.h"

namespace Quivane {

class QVProgressBar;
class QVPushButton;
class QVStaticText;
class QVView;

// One long operation's panel in the progress window: its text line, its bar and its cancel
// button, whose command marks the entry cancelled and disables the button.
class QVProgressEntry : public QVProgressEntryView {
 public:
  explicit QVProgressEntry(int32_t id);

  const std::shared_ptr<QVView>& GetView() const { return m_panel; }
  const std::shared_ptr<QVStaticText>& GetText() const { return m_text; }
  const std::shared_ptr<QVProgressBar>& GetBar() const { return m_bar; }
  const std::shared_ptr<QVPushButton>& GetCancelButton() const { return m_cancel; }

  SRect GetFrame() const override;
  void SetFrame(const SRect& frame) override;
  void SetText(const QVString& text) override;
  void SetIndeterminate(bool on) override;
  void SetPosition(int64_t position) override;
  void SetLimit(int64_t limit) override;
  void SetCancelEnabled(bool enabled) override;

 private:
  int32_t m_id;
  std::shared_ptr<QVView> m_panel;
  std::shared_ptr<QVStaticText> m_text;
  std::shared_ptr<QVProgressBar> m_bar;
  std::shared_ptr<QVPushButton> m_cancel;
};

}  // namespace Quivane
