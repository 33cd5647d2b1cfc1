#include "foundation/JoyPadStickTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "foundation/JoyPadSettings.h"

namespace Quivane {

QVNamedIdentifier JoyPadLeftStickEvent{"", "", 0};
QVNamedIdentifier JoyPadRightStickEvent{"", "", 0};

namespace {

constexpr int kCentre = JoyPadSettings::kAxisCentre;

std::unique_ptr<JoyPadStickTracker> g_tracker;

int16_t DirectionOf(int16_t magnitude, int16_t angle) {
  if (magnitude == 0) return 0;
  if (angle >= 46 && angle <= 135) return 2;
  if (angle >= 136 && angle <= 225) return 3;
  if (angle >= 226 && angle <= 315) return 4;
  return 1;
}

int16_t RotationOf(const SJoyPadStickResult& now, const SJoyPadStickResult& previous) {
  if (now.magnitude < 100 || previous.magnitude < 100) return 0;
  int turn = now.angle - previous.angle;
  if (turn > 180) turn -= 360;
  if (turn < -180) turn += 360;
  return static_cast<int16_t>(turn);
}

}  // namespace

void JoyPadStickTracker::Create() {
  if (!g_tracker) g_tracker = std::make_unique<JoyPadStickTracker>();
}

void JoyPadStickTracker::Destroy() { g_tracker.reset(); }

JoyPadStickTracker* JoyPadStickTracker::Get() { return g_tracker.get(); }

int JoyPadStickTracker::Interpret(int mode, int32_t kind, const SJoyPadSticks& sticks,
                                  SJoyPadStickResult& out) {
  SDeviceRecord& record = m_devices[sticks.deviceId];
  SJoyPadStickResult* previous = nullptr;
  uint16_t x = 0;
  uint16_t y = 0;
  if (kind == JoyPadLeftStickEvent.GetID()) {
    previous = &record.left;
    x = sticks.leftX;
    y = sticks.leftY;
  } else if (kind == JoyPadRightStickEvent.GetID()) {
    previous = &record.right;
    x = sticks.rightX;
    y = sticks.rightY;
  } else {
    return mode;
  }
  out.magnitude = GetStickMagnitude(x, y);
  out.angle = GetStickAngle(out.magnitude, x, y);
  if (mode == kJoyPadFourDirections) out.direction = DirectionOf(out.magnitude, out.angle);
  if (mode == kJoyPadDial) out.rotation = RotationOf(out, *previous);
  *previous = out;
  return mode;
}

int InterpretJoyPadStick(int mode, int32_t kind, const SJoyPadSticks& sticks, SJoyPadStickResult& out) {
  JoyPadStickTracker* tracker = JoyPadStickTracker::Get();
  return tracker ? tracker->Interpret(mode, kind, sticks, out) : mode;
}

int16_t GetStickMagnitude(uint16_t x, uint16_t y) {
  const int m = std::max(std::abs(kCentre - x), std::abs(kCentre - y));
  const int d = JoyPadSettings::GetDeadZone();
  if (m <= d) return 0;
  // The small bias rounds half-way values up despite the binary error of the division.
  const double percent = 0.50000001 + static_cast<double>(m - d) / (kCentre - d) * 100.0;
  return static_cast<int16_t>(percent);
}

int16_t GetStickAngle(int16_t magnitude, uint16_t x, uint16_t y) {
  if (magnitude == 0) return 0;
  const double a = std::atan2(static_cast<double>(kCentre - y), static_cast<double>(kCentre - x)) * 180.0 /
                       std::numbers::pi +
                   270.0 + 0.50000001;
  return static_cast<int16_t>(static_cast<int>(a) % 360);
}

}  // namespace Quivane
