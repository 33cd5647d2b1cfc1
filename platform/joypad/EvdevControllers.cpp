#include "platform/joypad/EvdevControllers.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace Quivane::Legacy {
namespace {

constexpr size_t kLongBits = sizeof(unsigned long) * 8;

bool TestBit(const unsigned long* bits, unsigned bit) {
  return (bits[bit / kLongBits] >> (bit % kLongBits)) & 1;
}

// A joystick has an X axis and a joystick or gamepad button.
bool IsJoystick(int fd) {
  unsigned long abs[ABS_MAX / kLongBits + 1] = {};
  unsigned long keys[KEY_MAX / kLongBits + 1] = {};
  if (ioctl(fd, EVIOCGBIT(EV_ABS, sizeof(abs)), abs) < 0 ||
      ioctl(fd, EVIOCGBIT(EV_KEY, sizeof(keys)), keys) < 0)
    return false;
  return TestBit(abs, ABS_X) && (TestBit(keys, BTN_JOYSTICK) || TestBit(keys, BTN_GAMEPAD));
}

}  // namespace

bool QueryJoyPadCapabilities(int fd, SJoyPadCapabilities& capabilities) {
  unsigned long keys[KEY_MAX / kLongBits + 1] = {};
  if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof(keys)), keys) < 0) return false;
  capabilities = {};
  const unsigned axisCodes[] = {ABS_X, ABS_Y, ABS_Z, ABS_RZ};
  for (size_t i = 0; i < 4; ++i) {
    input_absinfo info{};
    if (ioctl(fd, EVIOCGABS(axisCodes[i]), &info) == 0) capabilities.axes[i] = {info.minimum, info.maximum};
  }
  // Buttons in code order, from the joystick buttons on; the reader keeps the first sixteen.
  for (unsigned code = BTN_MISC; code <= KEY_MAX; ++code)
    if (TestBit(keys, code)) capabilities.buttons.push_back(static_cast<uint16_t>(code));
  return true;
}

std::vector<SJoyPadCandidate> FindHandControllers(const std::string& folder, SHandControllerProduct product) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().filename().string().starts_with("event")) paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  std::vector<SJoyPadCandidate> found;
  for (const std::string& path : paths) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    input_id id{};
    SJoyPadCandidate candidate;
    candidate.identity = path;
    const bool match = ioctl(fd, EVIOCGID, &id) == 0 && id.vendor == product.vendor &&
                       id.product == product.product && IsJoystick(fd) &&
                       QueryJoyPadCapabilities(fd, candidate.capabilities);
    if (!match || !found.empty() || ioctl(fd, EVIOCGRAB, 1) < 0) {
      close(fd);
      if (match) found.push_back(std::move(candidate));
      continue;
    }
    candidate.fd = fd;
    found.push_back(std::move(candidate));
  }
  return found;
}

}  // namespace Quivane::Legacy
