#pragma once

#include <memory>

#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

// A box ticked and cleared by left clicks, with its label to the right; the access key's
// letter is underlined as on push buttons.
class QVCheckBox : public QVView {
 public:
  static std::shared_ptr<QVCheckBox> Create(const QVString& label);

  void SetText(const QVString& label);
  const QVString& GetText() const { return m_label; }
  bool IsChecked() const { return m_checked; }
  void SetChecked(bool checked);

  void ComputeSizeHints() override;
  void OnDraw(QVEvent& event) override;
  void OnLeftButton(QVEvent& event) override;

 private:
  static int32_t BoxSize();

  QVString m_label;
  bool m_checked = false;
  bool m_pressed = false;
};

}  // namespace Quivane
