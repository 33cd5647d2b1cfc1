#include "appcore/input/TabletInputState.h"

#include <atomic>

#include "appcore/QVVault.h"
#include "appcore/QVViewInterface.h"
#include "appcore/input/QVMouseEventParameter.h"

namespace Quivane {
namespace {

int32_t g_contextKind = kTabletContextWinTab;
int32_t g_mouseMode = 0;
int32_t g_areaEffective = 0;
STabletAreaSettings g_area;
// Set from the ink platform's thread as a pen comes into range.
std::atomic<int32_t> g_penSuppressed{0};
QVNamedIdentifier ViewPenInputKey{"", "", 0};
int32_t g_cursorEraser = 0;
int32_t g_inProximity = 0;

}  // namespace

int32_t GetTabletContextKind() { return g_contextKind; }
void SetTabletContextKind(int32_t kind) { g_contextKind = kind; }
bool IsWinTabContext() { return g_contextKind == kTabletContextWinTab; }
bool IsTabletPCContext() { return g_contextKind == kTabletContextTabletPC; }

int32_t IsTabletMouseMode() { return g_mouseMode; }
void SetTabletMouseMode(int32_t on) { g_mouseMode = on; }
int32_t IsTabletAreaEffective() { return g_areaEffective; }
void SetTabletAreaEffective(int32_t on) { g_areaEffective = on; }
void GetTabletAreaSettings(STabletAreaSettings& settings) { settings = g_area; }
void SetTabletAreaSettings(const STabletAreaSettings& settings) { g_area = settings; }

int32_t IsPenSuppressed() { return g_penSuppressed; }
void SetPenSuppressed(int32_t on) { g_penSuppressed = on; }
int32_t IsCursorEraser() { return g_cursorEraser; }
void SetCursorIsEraser(int32_t eraser) { g_cursorEraser = eraser; }

void SetPenInProximity(int32_t on) { g_inProximity = on; }
int32_t IsPenActive() { return g_penSuppressed != 0 && g_cursorEraser == 0 ? 0 : g_inProximity; }

bool IsPenPointerEvent(int32_t eventId) {
  return eventId == MouseMoveEvent.GetID() || eventId == MouseLeftDownEvent.GetID() ||
         eventId == MouseLeftUpEvent.GetID();
}

bool GetViewPenInput(QVViewInterface& view) {
  const bool* on =
      view.GetValueStore().GetStore().Find(static_cast<uint32_t>(ViewPenInputKey.GetID())).Get<bool>();
  return on != nullptr && *on;
}

void SetViewPenInput(QVViewInterface& view, bool on) {
  view.GetValueStore().GetStore().SetValue(static_cast<uint32_t>(ViewPenInputKey.GetID()), on);
}

void ResetTabletInputState() {
  g_contextKind = kTabletContextWinTab;
  g_mouseMode = 0;
  g_areaEffective = 0;
  g_area = {};
  g_penSuppressed = 0;
  g_cursorEraser = 0;
  g_inProximity = 0;
}

}  // namespace Quivane
