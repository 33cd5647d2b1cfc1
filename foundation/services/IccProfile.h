#pragma once

#include <array>
#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

using SIccProfileId = std::array<uint8_t, 16>;

// Owns one opened ICC profile of the colour library; empty when nothing was opened.
class QVIccProfileHolder {
 public:
  QVIccProfileHolder() = default;
  explicit QVIccProfileHolder(void* profile) : m_profile(profile) {}
  QVIccProfileHolder(QVIccProfileHolder&& other) noexcept;
  QVIccProfileHolder& operator=(QVIccProfileHolder&& other) noexcept;
  QVIccProfileHolder(const QVIccProfileHolder&) = delete;
  QVIccProfileHolder& operator=(const QVIccProfileHolder&) = delete;
  ~QVIccProfileHolder() { Reset(); }

  // Closes the profile; nothing when none is held.
  void Reset();
  // Hands the profile over to the caller, who closes it from then on.
  void* Release() {
    void* profile = m_profile;
    m_profile = nullptr;
    return profile;
  }
  void* Get() const { return m_profile; }
  explicit operator bool() const { return m_profile != nullptr; }

 private:
  void* m_profile = nullptr;
};

// The profile at `path`; empty when the file is no readable profile.
QVIccProfileHolder OpenIccProfileFile(const QVString& path);

// The header fields of a profile file that the colour library does not give back as stored.
struct SIccFileHeader {
  uint32_t size = 0;
  std::array<uint16_t, 6> created{};  // year, month, day, hours, minutes, seconds
  SIccProfileId id{};
};
// False when the file has no 128-byte header.
bool ReadIccFileHeader(const QVString& path, SIccFileHeader& header);

// The profile ID the ICC standard defines: MD5 over the file's bytes with the flags,
// rendering intent and ID fields of the header taken as zero. False when the file is no
// readable profile.
bool ComputeIccProfileId(const QVString& path, SIccProfileId& id);

// Appends the 32-character text form: each byte as "%2x", so a byte below 0x10 is a space
// and one digit.
void GetIccProfileIdText(QVString& target, const SIccProfileId& id);

}  // namespace Quivane
