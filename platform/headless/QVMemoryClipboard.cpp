#include "platform/headless/QVMemoryClipboard.h"

#include "platform/posix/QVNativeApplication.h"

namespace Quivane {

namespace {

void Notify(int32_t kind) {
  std::vector<std::shared_ptr<void>> objects;
  Legacy::QVNativeApplication::NotifyClipboard(Legacy::QVNativeApplication::Get(), kind, 0, objects);
}

}  // namespace

void QVMemoryClipboard::SetContents(std::vector<NativeFormDataPtr> items,
                                    const std::vector<int32_t>& promisedKinds) {
  m_contents.Set(std::move(items), promisedKinds);
  m_owner = true;
  Notify(2);
}

void QVMemoryClipboard::Clear() {
  m_contents.Clear();
  m_owner = false;
  Notify(2);
}

void QVMemoryClipboard::RenderItem(NativeFormDataPtr item) {
  if (m_owner && item) m_contents.Render(*item);
}

void QVMemoryClipboard::GetFormats(std::vector<uint16_t>& formats) { m_contents.GetFormats(formats); }

NativeFormDataPtr QVMemoryClipboard::GetItem(int32_t kind, uint16_t format) {
  return WrapNativeFormData(kind, format, m_contents.GetBlock(format));
}

void QVMemoryClipboard::RenderAll() {
  if (m_owner) m_contents.RenderAll();
}

void QVMemoryClipboard::TakeForOtherProgram(std::vector<NativeFormDataPtr> items) {
  const bool wasOwner = m_owner;
  m_contents.Set(std::move(items), {});
  m_owner = false;
  if (wasOwner) Notify(1);
  Notify(2);
}

}  // namespace Quivane
