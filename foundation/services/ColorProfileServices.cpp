#include "foundation/services/ColorProfileServices.h"

#include <mutex>

#include "foundation/QVFileSystem.h"
#include "foundation/services/ColorProfiles.h"
#include "foundation/services/QVIccProfileInfo.h"

namespace Quivane {

namespace {

std::mutex g_defaultsLock;
QVString g_defaultRGB;
QVString g_defaultCMYK;

void SetIfFile(QVString& target, const QVString& path) {
  if (!FilePathExists(path) || IsFolderPath(path)) return;
  std::lock_guard<std::mutex> hold(g_defaultsLock);
  target = path;
}

QVString Get(const QVString& source) {
  std::lock_guard<std::mutex> hold(g_defaultsLock);
  return source;
}

}  // namespace

int32_t ReadProfileColorSpace(const QVString& path) { return QVIccProfileInfo(path).GetColorSpace(); }

int32_t ReadProfileDeviceClass(const QVString& path) { return QVIccProfileInfo(path).GetDeviceClass(); }

bool ReadProfileDescription(QVString& text, const QVString& path) {
  const QVIccProfileInfo info(path);
  if (!info.IsValid()) return false;
  text = info.GetDescription();
  return true;
}

void SetDefaultRGBProfilePath(const QVString& path) { SetIfFile(g_defaultRGB, path); }

void SetDefaultCMYKProfilePath(const QVString& path) { SetIfFile(g_defaultCMYK, path); }

QVString GetDefaultRGBProfilePath() { return Get(g_defaultRGB); }

QVString GetDefaultCMYKProfilePath() { return Get(g_defaultCMYK); }

void PackChannels(uint8_t* bytes, const QVChannelArray& channels, int32_t colorSpace) {
  if (colorSpace == kColorSpaceRGB) {
    for (int i = 0; i < 3; ++i) bytes[i] = channels[2 - i].Get8();
  } else if (colorSpace == kColorSpaceCMYK) {
    for (int i = 0; i < 4; ++i) bytes[i] = channels[i].Get8();
  }
}

void UnpackChannels(QVChannelArray& channels, const uint8_t* bytes, int32_t colorSpace) {
  if (colorSpace == kColorSpaceRGB) {
    for (int i = 0; i < 3; ++i) channels[2 - i].Set8(bytes[i]);
  } else if (colorSpace == kColorSpaceCMYK) {
    for (int i = 0; i < 4; ++i) channels[i].Set8(bytes[i]);
  }
}

}  // namespace Quivane
