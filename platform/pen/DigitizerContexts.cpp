#include "platform/pen/DigitizerContexts.h"

#include <memory>
#include <utility>

#include "appcore/input/TabletInputState.h"
#include "platform/pen/QVLegacyTabletPCWin.h"
#include "platform/pen/QVLegacyWinTabWin.h"
#include "platform/x11/QVX11BackEnd.h"
#include "platform/x11/X11PenDevices.h"

namespace Quivane::Legacy {
namespace {

std::unique_ptr<X11PenDevices> g_x11Devices;
QVInkEventSource* g_inkSource = nullptr;
std::function<void()> g_inkWake;
std::unique_ptr<QVLegacyTabletPCWin> g_ink;

bool IsTabletPCSystem() { return g_inkSource != nullptr && g_inkSource->IsTabletPC(); }

// The pen devices of the X display the windows are on, unless another source was installed.
void ConnectX11Devices() {
  auto* x11 = dynamic_cast<QVX11BackEnd*>(QVWindowBackEnd::Get());
  if (x11 == nullptr || QVLegacyWinTabWin::GetDeviceSource() != nullptr) return;
  g_x11Devices = X11PenDevices::Open(x11->GetDisplay());
  if (!g_x11Devices) return;
  QVLegacyWinTabWin::SetDeviceSource(g_x11Devices.get());
  x11->SetDeviceEventSink([](const XGenericEventCookie& cookie) {
    SPenDeviceRecord record;
    if (g_x11Devices && g_x11Devices->TranslateEvent(cookie, record))
      QVLegacyWinTabWin::GetInstance()->HandleDeviceRecord(record);
  });
}

}  // namespace

void SetInkEventSource(QVInkEventSource* source, std::function<void()> wake) {
  g_inkSource = source;
  g_inkWake = std::move(wake);
}

QVLegacyDigitizerContextWin* CreateDigitizerContext() {
  const int32_t kind = GetTabletContextKind();
  if (kind == kTabletContextWinTab || !IsTabletPCSystem()) {
    ConnectX11Devices();
    QVLegacyWinTabWin* context = QVLegacyWinTabWin::GetInstance();
    context->Open();
    return context;
  }
  if (kind != kTabletContextTabletPC) return nullptr;
  if (!g_ink) g_ink = std::make_unique<QVLegacyTabletPCWin>(g_inkSource, g_inkWake);
  g_ink->Open();
  return g_ink.get();
}

void DestroyDigitizerContexts() {
  QVLegacyWinTabWin::DestroyInstance();
  g_ink.reset();
  if (auto* x11 = dynamic_cast<QVX11BackEnd*>(QVWindowBackEnd::Get())) x11->SetDeviceEventSink({});
  QVLegacyWinTabWin::SetDeviceSource(nullptr);
  g_x11Devices.reset();
}

void ReopenDigitizerContext(QVLegacyDigitizerContextWin* context) {
  if (context != nullptr) context->Reopen();
}

}  // namespace Quivane::Legacy
