#include "color/QVICCColorManagementModule.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/QVFilePath.h"
#include "foundation/services/ColorProfiles.h"

namespace Quivane {

namespace {

// The library reports damaged profiles and impossible chains here; the module learns of
// them from the results, so the report is only written to the log.
void LogLibraryError(cmsContext, cmsUInt32Number code, const char* text) {
  std::fprintf(stderr, "colour library error %u: %s\n", static_cast<unsigned>(code), text ? text : "");
}

cmsContext LibraryContext() {
  static const cmsContext context = [] {
    cmsContext made = cmsCreateContext(nullptr, nullptr);
    cmsSetLogErrorHandlerTHR(made, LogLibraryError);
    return made;
  }();
  return context;
}

cmsUInt32Number FloatFormat(int32_t kind) {
  switch (kind) {
    case kColorSpaceGray:
      return TYPE_GRAY_FLT;
    case kColorSpaceRGB:
      return TYPE_RGB_FLT;
    case kColorSpaceLab:
      return TYPE_Lab_FLT;
    case kColorSpaceXYZ:
      return TYPE_XYZ_FLT;
    case kColorSpaceYxy:
      return FLOAT_SH(1) | COLORSPACE_SH(PT_Yxy) | CHANNELS_SH(3) | BYTES_SH(4);
    case kColorSpaceCMYK:
      return TYPE_CMYK_FLT;
    default:
      return 0;
  }
}

// The library's float encodings against channel fractions 0..1: CMYK in percent, Lab
// decoded (L 0..100, a and b -128..127), XYZ up to 1 + 32767/32768; the rest as they are.
constexpr double kXYZRange = 1.0 + 32767.0 / 32768.0;

double ToLibrary(int32_t kind, int32_t channel, double fraction) {
  switch (kind) {
    case kColorSpaceCMYK:
      return fraction * 100.0;
    case kColorSpaceLab:
      return channel == 0 ? fraction * 100.0 : fraction * 255.0 - 128.0;
    case kColorSpaceXYZ:
      return fraction * kXYZRange;
    default:
      return fraction;
  }
}

double FromLibrary(int32_t kind, int32_t channel, double value) {
  switch (kind) {
    case kColorSpaceCMYK:
      return value / 100.0;
    case kColorSpaceLab:
      return channel == 0 ? value / 100.0 : (value + 128.0) / 255.0;
    case kColorSpaceXYZ:
      return value / kXYZRange;
    default:
      return value;
  }
}

uint16_t ToChannel(double fraction) {
  // NaN fails both comparisons of clamp's ordering: take it as 0.
  if (!(fraction >= 0.0)) return 0;
  return static_cast<uint16_t>(std::min(fraction, 1.0) * 65535.0 + 0.5);
}

cmsHPROFILE OpenProfile(const QVString& path) {
  std::string systemPath;
  std::error_code error;
  // Only regular files: a named pipe would wait for a writer for ever.
  if (!ToSystemPath(systemPath, path) || !std::filesystem::is_regular_file(systemPath, error)) return nullptr;
  return cmsOpenProfileFromFileTHR(LibraryContext(), systemPath.c_str(), "r");
}

}  // namespace

QVICCColorManagementModule::QVICCColorManagementModule(int32_t outputKind, int32_t inputKind)
    : QVColorManagementModule(outputKind, inputKind) {}

QVICCColorManagementModule::~QVICCColorManagementModule() {
  DeleteTransform();
  for (void* profile : m_profiles) cmsCloseProfile(profile);
}

void QVICCColorManagementModule::AddProfile(const QVString& path, int32_t intent) {
  if (cmsHPROFILE profile = OpenProfile(path)) {
    m_profiles.push_back(profile);
    m_intents.push_back(GetLibraryIntent(intent));
  }
  m_needsBegin = 1;
}

int32_t QVICCColorManagementModule::IsReady() {
  if (m_needsBegin != 0) {
    std::array<QVChannel, 4> output{};
    const std::array<QVChannel, 4> input{};
    Convert(output.data(), input.data());
  }
  return m_failed == 0 ? 1 : 0;
}

void QVICCColorManagementModule::Convert(QVChannel* output, const QVChannel* input) {
  if (m_needsBegin != 0) Begin();
  const int32_t outputCount = ChannelCount(GetOutputKind());
  if (m_failed != 0) {
    for (int32_t i = 0; i < outputCount; ++i) output[i].SetRaw(0);
    return;
  }
  std::array<float, 4> in{};
  for (int32_t i = 0; i < ChannelCount(GetInputKind()); ++i)
    in[i] = static_cast<float>(ToLibrary(GetInputKind(), i, input[i].Get16() / 65535.0));
  std::array<float, 4> out{};
  cmsDoTransform(m_transform, in.data(), out.data(), 1);
  for (int32_t i = 0; i < outputCount; ++i)
    output[i].Set16(ToChannel(FromLibrary(GetOutputKind(), i, out[i])));
}

void QVICCColorManagementModule::Begin() {
  m_needsBegin = 0;
  DeleteTransform();
  const cmsUInt32Number inputFormat = FloatFormat(GetInputKind());
  const cmsUInt32Number outputFormat = FloatFormat(GetOutputKind());
  if (!m_profiles.empty() && inputFormat != 0 && outputFormat != 0) {
    std::vector<cmsBool> blackPoint(m_profiles.size(), FALSE);
    std::vector<cmsFloat64Number> adaptation(m_profiles.size(), 1.0);
    m_transform = cmsCreateExtendedTransform(
        LibraryContext(), static_cast<cmsUInt32Number>(m_profiles.size()), m_profiles.data(),
        blackPoint.data(), m_intents.data(), adaptation.data(), nullptr, 0, inputFormat, outputFormat, 0);
  }
  m_failed = m_transform ? 0 : 1;
}

void QVICCColorManagementModule::DeleteTransform() {
  if (m_transform) cmsDeleteTransform(m_transform);
  m_transform = nullptr;
}

}  // namespace Quivane
