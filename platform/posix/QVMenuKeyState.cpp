#include "platform/posix/QVMenuKeyState.h"

#include <atomic>

namespace Quivane::Legacy {

namespace {

constexpr int32_t kLeftAlt = 103;
constexpr int32_t kRightAlt = 104;

std::atomic<QVMenuKeyState::SMenuTrackingProbe> g_menuTracking{nullptr};

bool IsAlt(const SNativeKeyRecord& record) {
  return record.keyCode == kLeftAlt || record.keyCode == kRightAlt;
}

bool IsTrackingMenu() {
  const QVMenuKeyState::SMenuTrackingProbe probe = g_menuTracking.load();
  return probe != nullptr && probe();
}

}  // namespace

void QVMenuKeyState::SetMenuTrackingProbe(SMenuTrackingProbe probe) { g_menuTracking.store(probe); }

QVMenuKeyState::SPending QVMenuKeyState::BeforeKey(const SNativeKeyRecord& record, bool ctrlHeld,
                                                   bool buttonHeld, const Sender& send) {
  SPending pending{m_altHeld, false};
  if (!IsAlt(record)) return pending;
  if (record.kind == SNativeKeyRecord::kUp) {
    pending.newAltHeld = 0;
    pending.release = m_armed != 0;
    return pending;
  }
  if (record.kind != SNativeKeyRecord::kDown) return pending;
  pending.newAltHeld = 1;
  if (!ctrlHeld && !buttonHeld && record.repeat == 1 && !IsTrackingMenu()) {
    if (m_armed == 0 || m_altHeld == 0) {
      m_armed = 1;
      m_altHeld = 1;
      send({SNativeMenuKeyRecord::kArmed, 1});
    }
  } else if (m_altHeld == 0) {
    m_altHeld = 1;
    send({m_armed ? SNativeMenuKeyRecord::kArmed : SNativeMenuKeyRecord::kNotArmed, 1});
  }
  return pending;
}

void QVMenuKeyState::AfterKey(const SPending& pending, const Sender& send) {
  if (pending.release) {
    if (m_armed != 0 || m_altHeld != pending.newAltHeld) {
      m_armed = 0;
      m_altHeld = pending.newAltHeld;
      send({SNativeMenuKeyRecord::kNotArmed, m_altHeld});
    }
  } else if (m_altHeld != pending.newAltHeld) {
    m_altHeld = pending.newAltHeld;
    send({m_armed ? SNativeMenuKeyRecord::kArmed : SNativeMenuKeyRecord::kNotArmed, m_altHeld});
  }
}

}  // namespace Quivane::Legacy
