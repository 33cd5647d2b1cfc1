#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

// A push button that performs its command when a left press ends over it. The label shows
// its access key underlined where the label holds the letter, else appended in parentheses,
// and "..." when the button leads to a further question. Kind 2 is the default button,
// drawn with a heavier edge; kind 3 the cancelling one.
class QVPushButton : public QVView {
 public:
  enum : int32_t { kKindPlain = 1, kKindDefault = 2, kKindCancel = 3 };

  static std::shared_ptr<QVPushButton> Create(const QVString& label, uint16_t accessKey, bool ellipsis,
                                              uint32_t commandId, int32_t kind);

  uint32_t GetCommandID() const { return m_commandId; }
  int32_t GetKind() const { return m_kind; }
  // The label as shown, access key and ellipsis included.
  QVString GetShownLabel() const;

  void ComputeSizeHints() override;
  void OnDraw(QVEvent& event) override;
  void OnLeftButton(QVEvent& event) override;

 private:
  // Where the access key's letter sits in the shown label, -1 when it is appended.
  int32_t AccessKeyPosition() const;

  QVString m_label;
  bool m_ellipsis = false;
  uint32_t m_commandId = 0;
  int32_t m_kind = kKindPlain;
  bool m_pressed = false;
};

}  // namespace Quivane
