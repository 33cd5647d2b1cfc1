#include "gui/transfer/QVClipboard.h"

#include <algorithm>

#include "appcore/QVEvent.h"
#include "appcore/input/QVFormDataEventParameter.h"
#include "foundation/QVException.h"
#include "gui/transfer/QVFixedFormData.h"
#include "gui/transfer/QVFreeFormData.h"
#include "platform/api/QVSystemClipboard.h"
#include "platform/posix/BitmapFormData.h"
#include "platform/posix/TransferFormatTable.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

QVNamedIdentifier ClipboardLostEvent{"", "", 0};
QVNamedIdentifier ClipboardChangeEvent{"", "", 0};

namespace {

std::unique_ptr<QVClipboard> g_clipboard;

bool Contains(const std::vector<int32_t>& kinds, int32_t kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Kinds with a system clipboard format: the standard ones and the registered ones.
bool HasSystemFormat(int32_t kind) { return TransferFormatTable::GetClipboardFormatOfKind(kind) != 0; }

// The platform item of an item's fixed system form; null for an item that has none, or
// whose conversion fails (it stays offered to the program itself).
NativeFormDataPtr MakeSystemItem(const QVFreeFormData& item) {
  try {
    const auto fixed = item.ToFixedFormData();
    const SNativeFormData* native = fixed ? fixed->GetItem() : nullptr;
    if (!native || !native->handle) return nullptr;
    return NewNativeFormData(native->kind, native->format, native->handle, native->medium, native->owned);
  } catch (const QVException&) {
    return nullptr;
  }
}

}  // namespace

void QVClipboard::Create() {
  if (!g_clipboard) g_clipboard.reset(new QVClipboard());
}

void QVClipboard::Destroy() { g_clipboard.reset(); }

QVClipboard& QVClipboard::GetInstance() {
  if (!g_clipboard) ThrowQVException(1);
  return *g_clipboard;
}

QVClipboard::QVClipboard() : m_eventSender(std::make_shared<QVEventSender>()) {}

QVClipboard::~QVClipboard() = default;

QVConnection QVClipboard::ConnectEvent(int32_t eventId, const QVEventHandler& handler) {
  return m_eventSender->ConnectEvent(eventId, handler);
}

void QVClipboard::SetItems(const std::vector<std::shared_ptr<QVFreeFormData>>& items,
                           const std::vector<int32_t>& kinds, const QVEventHandler& renderHandler) {
  std::vector<std::shared_ptr<QVFreeFormData>> unique;
  std::vector<int32_t> uniqueKinds;
  std::vector<NativeFormDataPtr> immediate;
  for (const auto& item : items) {
    if (!item || Contains(uniqueKinds, item->GetKind())) continue;
    unique.push_back(item);
    uniqueKinds.push_back(item->GetKind());
    if (auto native = MakeSystemItem(*item)) immediate.push_back(std::move(native));
  }
  std::vector<int32_t> announced;
  std::vector<int32_t> delayed;
  for (int32_t kind : kinds) {
    if (Contains(announced, kind)) continue;
    announced.push_back(kind);
    if (HasSystemFormat(kind)) delayed.push_back(kind);
  }

  // The system call may throw (the clipboard is held elsewhere): the service then stays
  // as it was.
  QVSystemClipboard& system = QVSystemClipboard::Get();
  if (!immediate.empty() || !delayed.empty() || !unique.empty() || !announced.empty()) {
    // Items only this program understands still make it the owner, with no formats.
    system.SetContents(std::move(immediate), delayed);
  } else {
    system.Clear();
  }
  m_offeredItems = std::move(unique);
  m_offeredKinds = std::move(announced);
  m_owner = true;
  m_renderSignal.disconnect_all_slots();
  m_renderSignal.connect(renderHandler);
}

void QVClipboard::SetText(const std::shared_ptr<QVString>& text) {
  if (!text) {
    QVSystemClipboard::Get().Clear();
    Forget();
    return;
  }
  std::vector<NativeFormDataPtr> items;
  items.push_back(MakeUnicodeTextFormData(*text));
  QVSystemClipboard::Get().SetContents(std::move(items), {});
  // The text replaces whatever the program offered before, and so does its copier.
  Forget();
  m_offeredItems.push_back(std::make_shared<QVFreeFormData>(std::make_shared<QVString>(*text)));
  m_owner = true;
}

void QVClipboard::GetKinds(std::vector<int32_t>& kinds) {
  kinds.clear();
  if (m_owner) {
    for (const auto& item : m_offeredItems)
      if (!Contains(kinds, item->GetKind())) kinds.push_back(item->GetKind());
    for (int32_t kind : m_offeredKinds)
      if (!Contains(kinds, kind)) kinds.push_back(kind);
    if (!kinds.empty()) return;
  }
  std::vector<uint16_t> formats;
  QVSystemClipboard::Get().GetFormats(formats);
  for (uint16_t format : formats) {
    const int32_t kind = TransferFormatTable::GetKindOfClipboardFormat(format);
    if (kind != 0 && !Contains(kinds, kind)) kinds.push_back(kind);
  }
}

bool QVClipboard::HasKind(int32_t kind) {
  std::vector<int32_t> kinds;
  GetKinds(kinds);
  return Contains(kinds, kind);
}

std::shared_ptr<QVFreeFormData> QVClipboard::GetItem(int32_t kind) {
  if (auto offered = GetOfferedItem(kind)) return offered;
  const NativeFormDataPtr native = ReadSystemItem(kind);
  if (!native) return nullptr;
  if (kind == TransferKindString.GetID()) {
    auto text = std::make_shared<QVString>();
    ReadTextFormData(native.get(), *text);
    return std::make_shared<QVFreeFormData>(text);
  }
  if (kind == TransferKindFilePaths.GetID()) {
    auto paths = std::make_shared<QVFreeFormData::FilePathList>();
    ReadFileListFormData(native.get(), *paths);
    return std::make_shared<QVFreeFormData>(paths);
  }
  if (kind == TransferKindImage.GetID()) {
    auto image = QVVOffscreen::CreateShared();
    ReadBitmapFormData(native.get(), *image);
    return std::make_shared<QVFreeFormData>(image, QVFixedFormDataImageInfo{});
  }
  if (!TransferFormatTable::IsPrivateTransferKind(kind)) return nullptr;
  auto data = std::make_shared<QVData>();
  ReadPrivateFormData(native.get(), *data);
  return std::make_shared<QVFreeFormData>(kind, data);
}

void QVClipboard::GetText(QVString& text) {
  text = QVString();
  if (const auto offered = GetOfferedItem(TransferKindString.GetID())) {
    offered->GetString(text);
  } else if (const NativeFormDataPtr native = ReadSystemItem(TransferKindString.GetID())) {
    ReadTextFormData(native.get(), text);
  }
}

void QVClipboard::GetBitmap(std::shared_ptr<QVVOffscreen>& image, QVFixedFormDataImageInfo& info) {
  image.reset();
  if (const auto offered = GetOfferedItem(TransferKindImage.GetID())) {
    offered->GetImage(image, info);
  } else if (const NativeFormDataPtr native = ReadSystemItem(TransferKindImage.GetID())) {
    image = QVVOffscreen::CreateShared();
    ReadBitmapFormData(native.get(), *image);
    info = QVFixedFormDataImageInfo{};
  }
}

void QVClipboard::GetData(QVData& data, int32_t kind) {
  data.Empty();
  if (const auto offered = GetOfferedItem(kind)) {
    offered->GetData(data);
  } else if (const NativeFormDataPtr native = ReadSystemItem(kind)) {
    ReadPrivateFormData(native.get(), data);
  }
}

void QVClipboard::OnNotice(int32_t notice, int32_t value) {
  switch (notice) {
    case 1:
      OnDestroyed();
      break;
    case 2:
      if (m_eventSender) {
        QVEvent event(ClipboardChangeEvent.GetID());
        m_eventSender->Send(event);
      }
      break;
    case 3:
      RenderToSystem(GetOfferedItem(value));
      break;
    case 4:
      // Standard kinds only: they are what other programs read once this one is gone.
      for (int32_t kind : std::vector<int32_t>(m_offeredKinds)) {
        if (QVFreeFormData::IsReservedKind(kind)) RenderToSystem(AskRenderHandler(kind));
      }
      break;
    default:
      break;
  }
}

std::shared_ptr<QVFreeFormData> QVClipboard::GetOfferedItem(int32_t kind) {
  for (const auto& item : m_offeredItems)
    if (item->GetKind() == kind) return item;
  const auto delayed = std::find(m_offeredKinds.begin(), m_offeredKinds.end(), kind);
  if (delayed == m_offeredKinds.end()) return nullptr;
  // Asked once: a handler that gives nothing leaves the kind unrendered for good.
  m_offeredKinds.erase(delayed);
  auto rendered = AskRenderHandler(kind);
  if (rendered) m_offeredItems.push_back(rendered);
  return rendered;
}

std::shared_ptr<QVFreeFormData> QVClipboard::AskRenderHandler(int32_t kind) {
  QVEvent event;
  QVFormDataEventParameter request(FormDataEvent.GetID());
  request.SetKind(kind);
  request.WriteToEvent(event);
  if (m_renderSignal(event) == 0) return nullptr;
  return QVFormDataEventParameter(event).GetItem();
}

NativeFormDataPtr QVClipboard::ReadSystemItem(int32_t kind) {
  QVSystemClipboard& system = QVSystemClipboard::Get();
  std::vector<uint16_t> formats;
  system.GetFormats(formats);
  const uint16_t format = TransferFormatTable::ChooseClipboardFormat(kind, formats);
  return format == 0 ? nullptr : system.GetItem(kind, format);
}

void QVClipboard::RenderToSystem(const std::shared_ptr<QVFreeFormData>& item) {
  if (!item) return;
  if (auto native = MakeSystemItem(*item)) QVSystemClipboard::Get().RenderItem(std::move(native));
}

void QVClipboard::OnDestroyed() {
  QVEvent event(ClipboardLostEvent.GetID());
  m_renderSignal(event);
  Forget();
}

void QVClipboard::Forget() {
  m_renderSignal.disconnect_all_slots();
  m_offeredItems.clear();
  m_offeredKinds.clear();
  m_owner = false;
}

QVConnection ConnectClipboardEvent(int32_t eventId, const QVEventHandler& handler) {
  return g_clipboard ? g_clipboard->ConnectEvent(eventId, handler) : QVConnection();
}

}  // namespace Quivane
