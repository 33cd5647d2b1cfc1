#pragma once

#include "platform/api/QVSystemClipboard.h"
#include "platform/posix/QVClipboardContents.h"

namespace Quivane {

// The clipboard of a process without a window system: the program's own contents, or
// those another program put there (tests play that program).
class QVMemoryClipboard : public QVSystemClipboard {
 public:
  void SetContents(std::vector<NativeFormDataPtr> items, const std::vector<int32_t>& promisedKinds) override;
  void Clear() override;
  void RenderItem(NativeFormDataPtr item) override;
  bool IsOwner() const override { return m_owner; }
  void GetFormats(std::vector<uint16_t>& formats) override;
  NativeFormDataPtr GetItem(int32_t kind, uint16_t format) override;
  void RenderAll() override;

  // Another program takes the clipboard with these blocks: the application hears that it
  // lost the clipboard (when it held it) and that the contents changed.
  void TakeForOtherProgram(std::vector<NativeFormDataPtr> items);

 private:
  QVClipboardContents m_contents;
  bool m_owner = false;
};

}  // namespace Quivane
