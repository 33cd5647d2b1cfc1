#pragma once

#include <memory>

#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

// A view that shows a text, line by line, at its left edge; its preferred size is the text's
// extent. It takes no pointer or key input.
class QVStaticText : public QVView {
 public:
  static std::shared_ptr<QVStaticText> Create(const QVString& text);

  void SetText(const QVString& text);
  const QVString& GetText() const { return m_text; }

  void ComputeSizeHints() override;
  void OnDraw(QVEvent& event) override;

 private:
  QVString m_text;
};

}  // namespace Quivane
