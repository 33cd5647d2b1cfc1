#pragma once

#include <array>
#include <cstdint>

#include "foundation/QVString.h"
#include "foundation/services/IccProfile.h"

namespace Quivane {

// Colour space kinds of profiles: 0 other, 1 gray, 2 RGB, 3 Lab, 4 XYZ, 5 Yxy, 6 CMYK.
int32_t GetIccColorSpaceKind(uint32_t signature);
// Device class kinds: 1 input, 2 display, 3 output, 4 device link, 5 colour space
// conversion, 6 abstract, 7 named colour, 0 other.
int32_t GetIccDeviceClassKind(uint32_t signature);

// The profile's "desc" text: a plain text description, or of a multi-localised one the
// last English record, else the first record; empty without one.
QVString GetIccProfileDescription(const QVIccProfileHolder& profile);

// What the program needs to know of one ICC profile file. Never fails: a file that is no
// readable profile gives a record with valid 0 and everything else empty or 0.
class QVIccProfileInfo {
 public:
  explicit QVIccProfileInfo(const QVString& path);

  int32_t IsValid() const { return m_valid; }
  const QVString& GetPath() const { return m_path; }
  // The ID as 32 characters, computed from the file when the header carries none and
  // kept; empty (and tried again next time) when it cannot be computed.
  const QVString& GetProfileIdText();
  int32_t GetColorSpace() const { return m_colorSpace; }
  int32_t GetConnectionSpace() const { return m_connectionSpace; }
  const QVString& GetDescription() const { return m_description; }
  int32_t GetDeviceClass() const { return m_deviceClass; }
  uint32_t GetSize() const { return m_size; }
  const std::array<uint16_t, 6>& GetCreationDate() const { return m_created; }

 private:
  int32_t m_valid = 0;
  QVString m_path;
  QVString m_profileIdText;
  int32_t m_colorSpace = 0;
  int32_t m_connectionSpace = 0;
  QVString m_description;
  int32_t m_deviceClass = 0;
  uint32_t m_size = 0;
  std::array<uint16_t, 6> m_created{};
};

}  // namespace Quivane
