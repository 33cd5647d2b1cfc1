#pragma once

#include <cstdint>

namespace Quivane {

class QVViewInterface;

// The tablet settings and the pen flags the window's event handling, the tool manager, the
// pen sink and the tablet back ends consult. All of it lives on the user-interface thread.

constexpr int32_t kTabletContextNone = 0;
constexpr int32_t kTabletContextWinTab = 1000;
constexpr int32_t kTabletContextTabletPC = 1001;

struct STabletAreaSettings {
  int32_t inputAreaMode = 0;   // 0 keeps the tablet's proportions, 1 fills the screen area
  int32_t outputAreaMode = 0;  // 0 the whole virtual screen, 1 one monitor
  int32_t outputMonitorIndex = 0;
};

int32_t GetTabletContextKind();
void SetTabletContextKind(int32_t kind);
bool IsWinTabContext();
bool IsTabletPCContext();

int32_t IsTabletMouseMode();
void SetTabletMouseMode(int32_t on);
int32_t IsTabletAreaEffective();
void SetTabletAreaEffective(int32_t on);
void GetTabletAreaSettings(STabletAreaSettings& settings);
void SetTabletAreaSettings(const STabletAreaSettings& settings);

// While set, the pen sink passes only eraser packets (the current tool or a tablet without
// pressure wants mouse-like input).
int32_t IsPenSuppressed();
void SetPenSuppressed(int32_t on);
int32_t IsCursorEraser();
void SetCursorIsEraser(int32_t eraser);

void SetPenInProximity(int32_t on);
// The proximity flag, except while the pen is suppressed and not the eraser.
int32_t IsPenActive();
// Pointer move, left press and left release: the events pen packets stand in for.
bool IsPenPointerEvent(int32_t eventId);

// Whether the view takes pen packets directly (canvas views); false until set. Kept in the
// view's own value store, without notifying anyone.
bool GetViewPenInput(QVViewInterface& view);
void SetViewPenInput(QVViewInterface& view, bool on);

// Back to the values of a fresh process.
void ResetTabletInputState();

}  // namespace Quivane
