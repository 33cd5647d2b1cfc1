#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/QVEventSender.h"
#include "appcore/QVEventSignal.h"
#include "foundation/QVData.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "gui/transfer/QVFixedFormDataImageInfo.h"
#include "platform/api/SNativeFormData.h"

namespace Quivane {

class QVFreeFormData;
class QVVOffscreen;

// Sent through the render signal when another program takes the clipboard.
extern QVNamedIdentifier ClipboardLostEvent;
// Sent through the service's sender when the clipboard's content changed.
extern QVNamedIdentifier ClipboardChangeEvent;

// The program's one owner of the system clipboard. Copy commands hand it transfer items and
// kinds they can make later; paste commands ask it what is on offer. While the program owns
// the clipboard its own items are answered directly; delayed kinds are made on demand by
// the copier's render handler, asked with a form-data event, once each. User-interface
// thread only.
class QVClipboard {
 public:
  // CreateClipboardService and DestroyClipboardService of the start-up and shutdown lists.
  static void Create();
  static void Destroy();
  // QVException code 1 when there is no service.
  static QVClipboard& GetInstance();

  QVClipboard(const QVClipboard&) = delete;
  QVClipboard& operator=(const QVClipboard&) = delete;
  ~QVClipboard();

  QVConnection ConnectEvent(int32_t eventId, const QVEventHandler& handler);

  // Puts the items (one per kind, the first wins) on the clipboard and announces the
  // further kinds for rendering on demand through the handler; the handler replaces the
  // previous copier's. Nothing at all empties the clipboard but still keeps it.
  void SetItems(const std::vector<std::shared_ptr<QVFreeFormData>>& items, const std::vector<int32_t>& kinds,
                const QVEventHandler& renderHandler);
  // One text; an empty pointer empties the clipboard.
  void SetText(const std::shared_ptr<QVString>& text);

  // The kinds on offer, each once: the program's own while it owns the clipboard, else
  // those the system clipboard holds in a known format.
  void GetKinds(std::vector<int32_t>& kinds);
  bool HasKind(int32_t kind);
  // The item of a kind, made on demand or read from the system clipboard; empty when none.
  std::shared_ptr<QVFreeFormData> GetItem(int32_t kind);
  // Each empties its output when nothing of its kind is on offer (the image is null then).
  void GetText(QVString& text);
  void GetBitmap(std::shared_ptr<QVVOffscreen>& image, QVFixedFormDataImageInfo& info);
  void GetData(QVData& data, int32_t kind);

  // The platform's clipboard notices: 1 the program's content was destroyed, 2 the content
  // changed, 3 render the kind in value, 4 render everything before the program goes.
  void OnNotice(int32_t notice, int32_t value);

 private:
  QVClipboard();

  std::shared_ptr<QVFreeFormData> GetOfferedItem(int32_t kind);
  std::shared_ptr<QVFreeFormData> AskRenderHandler(int32_t kind);
  // The block of a kind on the system clipboard in the best format it has; null when none.
  NativeFormDataPtr ReadSystemItem(int32_t kind);
  void RenderToSystem(const std::shared_ptr<QVFreeFormData>& item);
  void OnDestroyed();
  void Forget();

  QVEventSignal m_renderSignal;
  std::vector<std::shared_ptr<QVFreeFormData>> m_offeredItems;
  std::vector<int32_t> m_offeredKinds;  // still to be rendered on demand
  bool m_owner = false;
  std::shared_ptr<QVEventSender> m_eventSender;
};

// Connects to the service's sender; an empty connection when there is no service.
QVConnection ConnectClipboardEvent(int32_t eventId, const QVEventHandler& handler);

}  // namespace Quivane
