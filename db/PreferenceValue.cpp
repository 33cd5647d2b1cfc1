#include "db/PreferenceValue.h"

#include <limits>
#include <memory>

#include "db/QVDBRecvVariant.h"
#include "db/QVPreference.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

namespace Quivane {
namespace {

constexpr int64_t kRationalBytes = 16;

// The encoded blob, held until the preference layer has copied it.
std::shared_ptr<QVDataStream> Encode(const PreferenceBlobEncoder& encode) {
  auto stream = std::make_shared<QVDataStream>();
  QVExportStream out(stream);
  encode(out);
  out.Flush();
  return stream;
}

void EncodeRational(QVExportStream& out, const QVRational& value) {
  out.WriteInt64(value.numerator());
  out.WriteInt64(value.denominator());
}

// A stored fraction made normal. The most negative 64-bit value cannot be negated, so a
// fraction holding it is refused unless it is already normal (a whole number).
bool DecodeRational(QVImportStream& in, QVRational& value) {
  const int64_t numerator = in.ReadInt64();
  const int64_t denominator = in.ReadInt64();
  if (denominator == 1) {
    value = QVRational(numerator);
    return true;
  }
  constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
  if (denominator == 0 || numerator == kLowest || denominator == kLowest) return false;
  value.assign(numerator, denominator);
  return true;
}

void EncodeRationalList(QVExportStream& out, const std::vector<QVRational>& values) {
  out.WriteUInt32(static_cast<uint32_t>(values.size()));
  for (const QVRational& value : values) EncodeRational(out, value);
}

// Decodes the whole list before touching the caller's, and checks the count against the
// blob's length first so that a damaged count cannot ask for a huge allocation.
bool DecodeRationalList(QVImportStream& in, std::vector<QVRational>& decoded) {
  if (in.GetLength() < 4) return false;
  const uint32_t count = in.ReadUInt32();
  if (in.GetLength() != 4 + kRationalBytes * count) return false;
  decoded.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    QVRational value;
    if (!DecodeRational(in, value)) return false;
    decoded.push_back(value);
  }
  return true;
}

}  // namespace

int WritePreferenceBlob(QVPreference& prefs, const QVString& table, const QVString& key,
                        const PreferenceBlobEncoder& encode) {
  const auto blob = Encode(encode);
  return prefs.WriteBinary(table, key, blob->GetBuffer(), static_cast<uint32_t>(blob->GetLength()));
}

void WriteDefaultPreferenceBlob(QVPreference& prefs, const QVString& table, const QVString& key,
                                const PreferenceBlobEncoder& encode) {
  const auto blob = Encode(encode);
  prefs.WriteDefaultBinary(table, key, blob->GetBuffer(), static_cast<uint32_t>(blob->GetLength()));
}

int ReadPreferenceBlob(QVPreference& prefs, const QVString& table, const QVString& key,
                       const PreferenceBlobDecoder& decode) {
  std::shared_ptr<QVStream> blob = std::make_shared<QVDataStream>();
  if (prefs.Read(table, key, QVDBRecvVariant(&blob)) != 1) return 0;
  try {
    QVImportStream in(blob);
    return decode(in) ? 1 : 0;
  } catch (const QVException&) {
    // A blob shorter than its form; the decoder has not touched the caller's output.
    return 0;
  }
}

int WritePreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                         const QVRational& value) {
  return WritePreferenceBlob(prefs, table, key, [&](QVExportStream& out) { EncodeRational(out, value); });
}

void WriteDefaultPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                                 const QVRational& value) {
  WriteDefaultPreferenceBlob(prefs, table, key, [&](QVExportStream& out) { EncodeRational(out, value); });
}

int ReadPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key, QVRational& value) {
  return ReadPreferenceBlob(prefs, table, key, [&](QVImportStream& in) {
    QVRational decoded;
    if (in.GetLength() != kRationalBytes || !DecodeRational(in, decoded)) return false;
    value = decoded;
    return true;
  });
}

int WritePreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                         const std::vector<QVRational>& values) {
  return WritePreferenceBlob(prefs, table, key,
                             [&](QVExportStream& out) { EncodeRationalList(out, values); });
}

void WriteDefaultPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                                 const std::vector<QVRational>& values) {
  WriteDefaultPreferenceBlob(prefs, table, key,
                             [&](QVExportStream& out) { EncodeRationalList(out, values); });
}

int ReadPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                        std::vector<QVRational>& values) {
  return ReadPreferenceBlob(prefs, table, key, [&](QVImportStream& in) {
    std::vector<QVRational> decoded;
    if (!DecodeRationalList(in, decoded)) return false;
    values.swap(decoded);
    return true;
  });
}

int AppendPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                          std::vector<QVRational>& values) {
  return ReadPreferenceBlob(prefs, table, key, [&](QVImportStream& in) {
    std::vector<QVRational> decoded;
    if (!DecodeRationalList(in, decoded)) return false;
    values.insert(values.end(), decoded.begin(), decoded.end());
    return true;
  });
}

}  // namespace Quivane
