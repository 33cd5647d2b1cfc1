#include "foundation/services/QVIccProfileInfo.h"

#include <lcms2.h>

#include <algorithm>
#include <vector>

#include "foundation/QVTextEncoding.h"

namespace Quivane {

namespace {

constexpr uint32_t kTextDescriptionType = 0x64657363;  // "desc"
constexpr uint32_t kMultiLocalizedType = 0x6D6C7563;   // "mluc"
constexpr uint16_t kEnglish = 0x656E;                  // "en"

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

uint16_t Read16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

// A v2 description: an ASCII count (terminator included) and the 8-bit text.
QVString ReadTextDescription(const std::vector<uint8_t>& tag) {
  if (tag.size() < 12) return QVString();
  const size_t count = std::min<size_t>(Read32(tag, 8), tag.size() - 12);
  const auto* text = tag.data() + 12;
  const size_t length = std::find(text, text + count, 0) - text;
  QVString out;
  QVTextEncoding::FromAnsi(out, text, static_cast<int32_t>(length));
  return out;
}

QVString ReadRecordText(const std::vector<uint8_t>& tag, size_t record) {
  const size_t length = Read32(tag, record + 4);
  const size_t offset = Read32(tag, record + 8);
  if (offset > tag.size() || length > tag.size() - offset) return QVString();
  QVString out;
  char16_t* units = out.SetLength(static_cast<int32_t>(length / 2));
  for (size_t i = 0; i < length / 2; ++i) units[i] = static_cast<char16_t>(Read16(tag, offset + 2 * i));
  return out;
}

// A v4 description: records of language, country and UTF-16 big-endian text. The first
// record stands unless English ones follow; the last English record wins.
QVString ReadMultiLocalized(const std::vector<uint8_t>& tag) {
  if (tag.size() < 16) return QVString();
  const size_t count = Read32(tag, 8);
  const size_t recordSize = Read32(tag, 12);
  if (count == 0 || recordSize < 12) return QVString();
  const size_t fits = (tag.size() - 16) / recordSize;
  QVString text;
  for (size_t i = 0; i < std::min(count, fits); ++i) {
    const size_t record = 16 + i * recordSize;
    if (i == 0 || Read16(tag, record) == kEnglish) text = ReadRecordText(tag, record);
  }
  return text;
}

}  // namespace

int32_t GetIccColorSpaceKind(uint32_t signature) {
  switch (signature) {
    case 0x47524159:
      return 1;
    case 0x52474220:
      return 2;
    case 0x4C616220:
      return 3;
    case 0x58595A20:
      return 4;
    case 0x59787920:
      return 5;
    case 0x434D594B:
      return 6;
    default:
      return 0;
  }
}

int32_t GetIccDeviceClassKind(uint32_t signature) {
  switch (signature) {
    case 0x73636E72:
      return 1;
    case 0x6D6E7472:
      return 2;
    case 0x70727472:
      return 3;
    case 0x6C696E6B:
      return 4;
    case 0x73706163:
      return 5;
    case 0x61627374:
      return 6;
    case 0x6E6D636C:
      return 7;
    default:
      return 0;
  }
}

// The tag is read as stored: the colour library folds both description types into one
// record and would hide which record came first.
QVString GetIccProfileDescription(const QVIccProfileHolder& profile) {
  if (!profile) return QVString();
  const cmsUInt32Number size = cmsReadRawTag(profile.Get(), cmsSigProfileDescriptionTag, nullptr, 0);
  if (size < 8) return QVString();
  std::vector<uint8_t> tag(size);
  if (cmsReadRawTag(profile.Get(), cmsSigProfileDescriptionTag, tag.data(), size) != size) return QVString();
  switch (Read32(tag, 0)) {
    case kTextDescriptionType:
      return ReadTextDescription(tag);
    case kMultiLocalizedType:
      return ReadMultiLocalized(tag);
    default:
      return QVString();
  }
}

QVIccProfileInfo::QVIccProfileInfo(const QVString& path) : m_path(path) {
  const QVIccProfileHolder profile = OpenIccProfileFile(path);
  SIccFileHeader header;
  if (!profile || !ReadIccFileHeader(path, header)) return;
  m_colorSpace = GetIccColorSpaceKind(cmsGetColorSpace(profile.Get()));
  m_connectionSpace = GetIccColorSpaceKind(cmsGetPCS(profile.Get()));
  m_deviceClass = GetIccDeviceClassKind(cmsGetDeviceClass(profile.Get()));
  m_description = GetIccProfileDescription(profile);
  if (std::any_of(header.id.begin(), header.id.end(), [](uint8_t b) { return b != 0; }))
    GetIccProfileIdText(m_profileIdText, header.id);
  m_size = header.size;
  m_created = header.created;
  m_valid = 1;
}

const QVString& QVIccProfileInfo::GetProfileIdText() {
  if (m_profileIdText.GetLength() != 0) return m_profileIdText;
  SIccProfileId id{};
  if (ComputeIccProfileId(m_path, id)) GetIccProfileIdText(m_profileIdText, id);
  return m_profileIdText;
}

}  // namespace Quivane
