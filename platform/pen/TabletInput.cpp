#include "platform/pen/TabletInput.h"

#include <chrono>
#include <thread>

#include "appcore/input/PenSinkState.h"
#include "appcore/input/QVDigitizerPacketQueue.h"
#include "appcore/input/TabletInputState.h"
#include "platform/pen/DigitizerContexts.h"

namespace Quivane::Legacy {
namespace {

struct STabletManager {
  QVLegacyDigitizerContextWin* context = nullptr;
  int32_t busy = 0;
};

bool g_started = false;
STabletManager g_manager;

void CreateTabletManager() {
  g_manager = {};
  g_manager.context = CreateDigitizerContext();
  if (g_manager.context == nullptr) SetTabletContextKind(kTabletContextNone);
}

void FreeTabletManager() {
  if (g_manager.context != nullptr) g_manager.context->Close();
  DestroyDigitizerContexts();
  g_manager = {};
}

}  // namespace

void InitializeTabletInput() {
  if (g_started) return;
  g_started = true;
  CreateTabletManager();
  CreatePenSink();
  CreateDigitizerPacketQueue();
}

void ResetTabletInput() {
  if (!g_started) return;
  SetPenSuppressed(0);
  SetPenInProximity(0);
  FreeTabletManager();
  CreateTabletManager();
}

void ShutdownTabletInput() {
  if (!g_started) return;
  g_started = false;
  FreeTabletManager();
  DestroyPenSink();
  DestroyDigitizerPacketQueue();
  SetPenSuppressed(0);
}

void RefreshTabletContext(int32_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  ReopenDigitizerContext(g_manager.context);
}

void ForwardTabletApplicationState(int32_t state) {
  if (g_manager.context != nullptr) g_manager.context->SetActive(state);
}

QVLegacyDigitizerContextWin* GetTabletContext() { return g_manager.context; }

int32_t IsTabletManagerBusy() { return g_manager.busy; }
void NotifyTabletToolDragBegin() { g_manager.busy = 1; }
void NotifyTabletToolDragEnd() { g_manager.busy = 0; }

}  // namespace Quivane::Legacy
