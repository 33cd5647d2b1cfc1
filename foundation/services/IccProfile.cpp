#include "foundation/services/IccProfile.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/QVFilePath.h"

namespace Quivane {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kFlagsOffset = 44;
constexpr size_t kIntentOffset = 64;
constexpr size_t kIdOffset = 84;

// The library reports damaged files through a log hook; the callers learn of them from
// the results, so the reports are dropped rather than printed.
void SilenceLibraryErrors() {
  static std::once_flag once;
  std::call_once(once, [] { cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {}); });
}

// Only regular files: opening a named pipe that carries a profile's name would wait for a
// writer for ever.
bool ToProfileFilePath(std::string& systemPath, const QVString& path) {
  std::error_code error;
  return ToSystemPath(systemPath, path) && std::filesystem::is_regular_file(systemPath, error);
}

bool ReadFileBytes(const QVString& path, std::vector<uint8_t>& bytes, size_t limit) {
  std::string systemPath;
  if (!ToProfileFilePath(systemPath, path)) return false;
  std::ifstream in(systemPath, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0);
  bytes.resize(std::min(static_cast<size_t>(size), limit));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return true;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

QVIccProfileHolder::QVIccProfileHolder(QVIccProfileHolder&& other) noexcept : m_profile(other.m_profile) {
  other.m_profile = nullptr;
}

QVIccProfileHolder& QVIccProfileHolder::operator=(QVIccProfileHolder&& other) noexcept {
  if (this != &other) {
    Reset();
    m_profile = other.m_profile;
    other.m_profile = nullptr;
  }
  return *this;
}

void QVIccProfileHolder::Reset() {
  if (m_profile) cmsCloseProfile(m_profile);
  m_profile = nullptr;
}

QVIccProfileHolder OpenIccProfileFile(const QVString& path) {
  SilenceLibraryErrors();
  std::string systemPath;
  if (!ToProfileFilePath(systemPath, path)) return QVIccProfileHolder();
  return QVIccProfileHolder(cmsOpenProfileFromFile(systemPath.c_str(), "r"));
}

bool ReadIccFileHeader(const QVString& path, SIccFileHeader& header) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes, kHeaderSize) || bytes.size() < kHeaderSize) return false;
  header.size = BigEndian32(bytes.data());
  for (size_t i = 0; i < header.created.size(); ++i)
    header.created[i] = static_cast<uint16_t>((bytes[24 + 2 * i] << 8) | bytes[25 + 2 * i]);
  std::copy_n(bytes.begin() + kIdOffset, header.id.size(), header.id.begin());
  return true;
}

bool ComputeIccProfileId(const QVString& path, SIccProfileId& id) {
  if (!OpenIccProfileFile(path)) return false;
  std::vector<uint8_t> bytes;
  // Profiles are small; the cap keeps a huge file named like a profile from filling memory.
  if (!ReadFileBytes(path, bytes, size_t{1} << 30) || bytes.size() < kHeaderSize) return false;
  // The digest covers the profile as its header sizes it, not padding after it.
  const uint32_t declared = BigEndian32(bytes.data());
  if (declared >= kHeaderSize && declared < bytes.size()) bytes.resize(declared);
  std::fill_n(bytes.begin() + kFlagsOffset, 4, 0);
  std::fill_n(bytes.begin() + kIntentOffset, 4, 0);
  std::fill_n(bytes.begin() + kIdOffset, 16, 0);
  cmsHANDLE md5 = cmsMD5alloc(nullptr);
  if (!md5) return false;
  cmsMD5add(md5, bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  cmsProfileID digest;
  cmsMD5finish(&digest, md5);
  std::copy_n(digest.ID8, id.size(), id.begin());
  return true;
}

void GetIccProfileIdText(QVString& target, const SIccProfileId& id) {
  for (uint8_t byte : id) {
    QVString piece;
    QVString::Format(piece, "%2x", byte);
    target.Append(piece);
  }
}

}  // namespace Quivane
