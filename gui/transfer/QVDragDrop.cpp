#include "gui/transfer/QVDragDrop.h"

#include <atomic>
#include <cstring>
#include <exception>

#include "appcore/QVApplicationModalLoop.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSignal.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVDropDataSource.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "appcore/input/QVFormDataEventParameter.h"
#include "foundation/QVData.h"
#include "foundation/services/DataFormatRegistry.h"
#include "gui/transfer/QVFreeFormData.h"
#include "gui/transfer/QVLegacyDataObjectWin.h"
#include "gui/view/QVDropSourceEventParameter.h"
#include "gui/view/QVView.h"
#include "platform/api/QVDragLoop.h"
#include "raster/draw/QVVOffscreenGraphicContext.h"

namespace Quivane {

namespace {

std::atomic<int32_t> g_dragDepth{0};

// Holds the application in its modal phase for the length of a drag request.
class ModalPhase {
 public:
  ModalPhase() { NotifyApplicationModalLoop(1); }
  ~ModalPhase() { NotifyApplicationModalLoop(0); }
  ModalPhase(const ModalPhase&) = delete;
  ModalPhase& operator=(const ModalPhase&) = delete;
};

// Counts one drag request; only the outermost one may run a drag.
class DepthLevel {
 public:
  DepthLevel() : m_level(g_dragDepth.fetch_add(1) + 1) {}
  ~DepthLevel() { g_dragDepth.fetch_sub(1); }
  DepthLevel(const DepthLevel&) = delete;
  DepthLevel& operator=(const DepthLevel&) = delete;
  bool IsOutermost() const { return m_level == 1; }

 private:
  int32_t m_level;
};

// Publishes the data of the running drag to the program's drop targets for its length.
class ProgramDragData {
 public:
  explicit ProgramDragData(const QVDropDataSource& data) { SetProgramDragData(&data); }
  ~ProgramDragData() { SetProgramDragData(nullptr); }
  ProgramDragData(const ProgramDragData&) = delete;
  ProgramDragData& operator=(const ProgramDragData&) = delete;
};

SDropSourceRecord MakeRecord(const SDragPointerState& state, int32_t effect) {
  SDropSourceRecord record;
  record.x = state.screenX;
  record.y = state.screenY;
  record.buttons = state.buttons;
  record.modifierKeys = state.modifierKeys;
  record.escape = state.escapePressed;
  record.dropEffect = effect;
  return record;
}

// Sends one source event; record holds the handler's answer when it took the event.
bool SendSourceEvent(QVEventSignal& hub, const QVNamedIdentifier& kind, SDropSourceRecord& record) {
  QVEvent event(kind.GetID());
  event.SetValue(RecordKey(DropSourceEventParameterKey), record);
  if (hub(event) == 0) return false;
  event.GetValue(RecordKey(DropSourceEventParameterKey), record);
  return true;
}

std::shared_ptr<QVFreeFormData> MakeMarkerItem() {
  auto stamp = std::make_shared<QVData>();
  MakeProcessStamp(*stamp);
  return std::make_shared<QVFreeFormData>(ProcessStampDataFormat.GetID(), stamp);
}

// Asks the source for a format its items give no bytes for; false when nobody answers
// with an item that has them.
bool RequestDataFromSource(QVEventSignal& hub, int32_t formatId, QVData& out) {
  QVEvent event;
  QVFormDataEventParameter request(FormDataEvent.GetID());
  request.SetKind(formatId);
  request.WriteToEvent(event);
  if (hub(event) == 0) return false;
  const std::shared_ptr<QVFreeFormData> answer = QVFormDataEventParameter(event).GetItem();
  return answer && answer->GetData(out);
}

SDragLoopCallbacks MakeCallbacks(Legacy::QVLegacyDataObjectWin& data, QVEventSignal& hub) {
  SDragLoopCallbacks callbacks;
  // Raw items give their bytes, text, paths and images the block of their clipboard
  // format. The program's objects never leave it, so for them, and for formats promised
  // without an item, the source is asked.
  callbacks.requestData = [&data, &hub](int32_t formatId, QVData& out) {
    const auto item = data.GetPayload(formatId);
    if (item && item->IsExportable()) {
      data.GetData(formatId, out);
      return true;
    }
    return RequestDataFromSource(hub, formatId, out);
  };
  callbacks.progress = [&hub](const SDragPointerState& state) {
    SDropSourceRecord record = MakeRecord(state, 0);
    SendSourceEvent(hub, DropSourceDragging, record);
  };
  callbacks.queryContinue = [&hub](const SDragPointerState& state) {
    SDropSourceRecord record = MakeRecord(state, 0);
    return SendSourceEvent(hub, DropSourceQueryContinue, record) ? record.dragAction : 0;
  };
  callbacks.giveFeedback = [&hub](const SDragPointerState& state, int32_t effect) {
    SDropSourceRecord record = MakeRecord(state, effect);
    return SendSourceEvent(hub, DropSourceGiveFeedback, record) ? record.useDefaultCursors : 1;
  };
  return callbacks;
}

// The system effect bit as the program reports it.
int32_t ToEffect(int32_t systemEffect) {
  switch (systemEffect) {
    case 1:
    case 2:
      return systemEffect;
    case 4:
      return 3;
    default:
      return 0;
  }
}

int32_t RunDrag(const QVDragItemList& items, int32_t allowedEffects, const QVDragSourceHandler& handler) {
  const std::shared_ptr<QVDragLoop> loop = GetDragLoop();
  if (!loop) return 0;
  QVDragItemList offered;
  for (const auto& item : items) {
    if (item) offered.push_back(item);
  }
  offered.push_back(MakeMarkerItem());
  std::vector<int32_t> formats;
  for (const auto& item : offered) formats.push_back(item->GetKind());
  Legacy::QVLegacyDataObjectWin data;
  data.Initialize(offered, {}, nullptr);
  // The program's own windows read the drag straight from its data while it runs.
  const ProgramDragData published(data);
  QVEventSignal hub;
  if (handler) hub.connect(handler);
  return ToEffect(loop->Run(formats, allowedEffects & 7, MakeCallbacks(data, hub)));
}

}  // namespace

void RegisterDragMarkerFormat() {
  RegisterDataFormat(ProcessStampDataFormat.GetID(), kProcessStampFormatName);
}

int32_t IsDragInProgress() { return g_dragDepth.load() != 0 ? 1 : 0; }

int32_t IsDragFromThisProcess(const QVDropTargetEventParameter& parameter) {
  const int32_t marker = ProcessStampDataFormat.GetID();
  if (!parameter.HasFormat(marker)) return 0;
  QVData offered;
  parameter.GetData(marker, offered);
  QVData own;
  MakeProcessStamp(own);
  const bool same = offered.GetSize() == own.GetSize() &&
                    std::memcmp(offered.GetBuffer(), own.GetBuffer(), own.GetSize()) == 0;
  return same ? 1 : 0;
}

int32_t StartDragDrop(const QVDragItemList& items, int32_t allowedEffects,
                      const QVDragSourceHandler& handler) {
  const ModalPhase modal;
  const DepthLevel depth;
  if (!depth.IsOutermost()) return 0;
  try {
    return RunDrag(items, allowedEffects, handler);
  } catch (const std::exception&) {
    // A drag that cannot be set up simply does not happen.
    return 0;
  }
}

int32_t StartDragDropItem(const std::shared_ptr<QVFreeFormData>& item, int32_t allowedEffects,
                          const QVDragSourceHandler& handler) {
  return StartDragDrop(QVDragItemList{item}, allowedEffects, handler);
}

int32_t StartDragDropDefault(const std::shared_ptr<QVFreeFormData>& item, int32_t allowedEffects) {
  return StartDragDropItem(item, allowedEffects, DefaultDragSourceHandler);
}

int32_t StartDragDropShared(const std::shared_ptr<QVString>& text, int32_t allowedEffects) {
  return StartDragDropDefault(std::make_shared<QVFreeFormData>(text), allowedEffects);
}

uint32_t DefaultDragSourceHandler(QVEvent& event) {
  const int32_t kind = event.GetEventID();
  if (!IsDropSourceEventType(kind)) return 0;
  SDropSourceRecord record;
  event.GetValue(RecordKey(DropSourceEventParameterKey), record);
  if (kind == DropSourceQueryContinue.GetID()) {
    const int32_t leftAndRight = 1 | 2;
    if (record.escape != 0 || (record.buttons & leftAndRight) == leftAndRight) {
      record.dragAction = 3;
    } else {
      record.dragAction = record.buttons != 0 ? 1 : 2;
    }
  } else if (kind == DropSourceGiveFeedback.GetID()) {
    record.useDefaultCursors = 1;
  }
  event.SetValue(RecordKey(DropSourceEventParameterKey), record);
  return 1;
}

namespace {

// Ends drawing on the snapshot's target however the view's drawing ends.
class DrawingOnTarget {
 public:
  explicit DrawingOnTarget(QVGraphicContext& context) : m_context(context) { m_context.PrepareTarget(); }
  ~DrawingOnTarget() { m_context.FinishTarget(); }
  DrawingOnTarget(const DrawingOnTarget&) = delete;
  DrawingOnTarget& operator=(const DrawingOnTarget&) = delete;

 private:
  QVGraphicContext& m_context;
};

}  // namespace

QVVOffscreen::Pointer RenderViewToOffscreen(const std::weak_ptr<QVView>& weakView) {
  const std::shared_ptr<QVView> view = weakView.lock();
  if (!view) return nullptr;
  const SRect bounds = view->GetBounds();
  view->PrepareSnapshot(bounds);
  auto colors = std::make_shared<std::vector<QVRGBColor>>();
  QVApplicationColor::GetColorList(*colors);
  auto image = QVVOffscreen::CreateShared();
  image->Create(static_cast<uint32_t>(bounds.GetWidth()), static_cast<uint32_t>(bounds.GetHeight()), 1,
                QVVOffscreen::kFourChannel);
  auto context = std::make_shared<QVVOffscreenGraphicContext>();
  context->SetTarget(image);
  context->SetOrigin(SPoint{0, 0});
  context->SetClipRect(bounds);
  {
    const DrawingOnTarget drawing(*context);
    context->FillRect(bounds.left, bounds.top, bounds.right, bounds.bottom, (*colors)[1],
                      QVChannel::From8(255));
    QVDrawEventParameter parameter(DrawEvent.GetID());
    parameter.SetGraphicContext(context);
    parameter.SetUpdateRect(bounds);
    parameter.SetDrawState(1);
    parameter.SetColorTable(colors);
    QVEvent event;
    parameter.WriteToEvent(event);
    view->DispatchEvent(event);
  }
  return image;
}

int32_t IsDragDistanceExceeded(const SPoint& a, const SPoint& b) {
  // In doubles: the square of a difference across the whole 32-bit range exceeds 64 bits.
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy > 224 ? 1 : 0;
}

}  // namespace Quivane
