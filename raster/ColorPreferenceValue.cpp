#include "raster/ColorPreferenceValue.h"

#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

namespace Quivane {
namespace {

constexpr int64_t kColorBytes = 12;

void EncodeColor(QVExportStream& out, const QVRGBColor& color) {
  out.WriteUInt32(color.GetRed());
  out.WriteUInt32(color.GetGreen());
  out.WriteUInt32(color.GetBlue());
}

}  // namespace

int WritePreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                         const QVRGBColor& color) {
  return WritePreferenceBlob(prefs, table, key, [&](QVExportStream& out) { EncodeColor(out, color); });
}

void WriteDefaultPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                                 const QVRGBColor& color) {
  WriteDefaultPreferenceBlob(prefs, table, key, [&](QVExportStream& out) { EncodeColor(out, color); });
}

int ReadPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key, QVRGBColor& color) {
  return ReadPreferenceBlob(prefs, table, key, [&](QVImportStream& in) {
    if (in.GetLength() != kColorBytes) return false;
    const uint32_t red = in.ReadUInt32();
    const uint32_t green = in.ReadUInt32();
    const uint32_t blue = in.ReadUInt32();
    color.SetRaw(red, green, blue);
    return true;
  });
}

}  // namespace Quivane
