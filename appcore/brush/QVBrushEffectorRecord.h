#pragma once

#include <cstdint>

namespace Quivane {

// The part of a brush effector's settings the stroke fade works with: a flags word whose
// fade bit switches the fade-in/out component on, and that component's share.
class QVBrushEffectorRecord {
 public:
  static constexpr uint32_t kFadeFlag = 0x100;

  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  float GetFadeValue() const { return m_fadeValue; }
  // Switches the fade component on with the share.
  void SetFade(float value) {
    m_flags |= kFadeFlag;
    m_fadeValue = value;
  }

 private:
  uint32_t m_flags = 0;
  float m_fadeValue = 0.0F;
};

}  // namespace Quivane
