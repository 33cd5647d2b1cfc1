#include "db/LengthPreferenceValue.h"

#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

namespace Quivane {

namespace {

constexpr int64_t kLengthBytes = 12;

void EncodeLength(QVExportStream& out, const SLength& length) {
  out.WriteDouble(length.value);
  out.WriteInt32(length.unit);
}

}  // namespace

int WritePreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                         const SLength& length) {
  return WritePreferenceBlob(prefs, table, key, [&](QVExportStream& out) { EncodeLength(out, length); });
}

void WriteDefaultPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                                 const SLength& length) {
  WriteDefaultPreferenceBlob(prefs, table, key, [&](QVExportStream& out) { EncodeLength(out, length); });
}

int ReadPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key, SLength& length) {
  return ReadPreferenceBlob(prefs, table, key, [&](QVImportStream& in) {
    if (in.GetLength() != kLengthBytes) return false;
    const double value = in.ReadDouble();
    const auto unit = static_cast<int32_t>(in.ReadUInt32());
    length = SLength{value, unit};
    return true;
  });
}

}  // namespace Quivane
