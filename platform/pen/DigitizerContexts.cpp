#include "platform/pen/DigitizerContexts.h"

#include <memory>

#include "appcore/input/TabletInputState.h"
#include "platform/pen/QVLegacyWinTabWin.h"
#include "platform/x11/QVX11BackEnd.h"
#include "platform/x11/X11PenDevices.h"

namespace Quivane::Legacy {
namespace {

std::unique_ptr<X11PenDevices> g_x11Devices;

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

QVLegacyDigitizerContextWin* CreateDigitizerContext() {
  // No system here offers Tablet PC ink, so every kind of context is the input extension's.
  ConnectX11Devices();
  QVLegacyWinTabWin* context = QVLegacyWinTabWin::GetInstance();
  context->Open();
  return context;
}

void DestroyDigitizerContexts() {
  QVLegacyWinTabWin::DestroyInstance();
  if (auto* x11 = dynamic_cast<QVX11BackEnd*>(QVWindowBackEnd::Get())) x11->SetDeviceEventSink({});
  QVLegacyWinTabWin::SetDeviceSource(nullptr);
  g_x11Devices.reset();
}

void ReopenDigitizerContext(QVLegacyDigitizerContextWin* context) {
  if (context != nullptr) context->Reopen();
}

}  // namespace Quivane::Legacy
