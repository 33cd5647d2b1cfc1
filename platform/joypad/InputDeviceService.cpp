#include "platform/joypad/InputDeviceService.h"

#include <X11/Xlib.h>

#include <memory>

#include "appcore/QVJoyPadMessenger.h"
#include "platform/joypad/DeviceFolderWatch.h"
#include "platform/posix/HeldKeys.h"
#include "platform/x11/QVX11BackEnd.h"

namespace Quivane::Legacy {
namespace {

SHandControllerProduct g_product;
std::unique_ptr<QVJoyPadReader> g_reader;
std::unique_ptr<DeviceFolderWatch> g_watch;

}  // namespace

void SetHandControllerProduct(SHandControllerProduct product) { g_product = product; }

void StartInputDeviceService() {
  if (g_reader) return;
  const SHandControllerProduct product = g_product;
  g_reader = std::make_unique<QVJoyPadReader>(
      [product] { return FindHandControllers("/dev/input", product); },
      [](const SQVJoyPadDeviceInformation& information) {
        return QVJoyPadMessenger::RegisterDevice(information);
      },
      [](const SQVJoyPadPacket& packet) { QVJoyPadMessenger::ProcessPacket(packet); });
  g_reader->Start();
  g_watch = std::make_unique<DeviceFolderWatch>("/dev/input", [] { g_reader->RequestRescan(); });
}

void RequestInputDeviceRescan() {
  if (g_reader) g_reader->RequestRescan();
}

void StopInputDeviceService() {
  if (!g_reader) return;
  g_watch.reset();
  g_reader->Stop();
  g_reader.reset();
}

bool IsInputDeviceServiceStarted() { return g_reader != nullptr; }

void NotifyHeldKey(int32_t keyCode, int32_t down) { SetHeldKeyState(keyCode, down != 0); }

void PlaySystemBeep(int32_t type) {
  if (type < 1 || type > 3) return;
  auto* x11 = dynamic_cast<QVX11BackEnd*>(QVWindowBackEnd::Get());
  if (x11 == nullptr) return;
  XBell(x11->GetDisplay(), 0);
  XFlush(x11->GetDisplay());
}

}  // namespace Quivane::Legacy
