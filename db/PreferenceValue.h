#pragma once

#include <functional>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVExportStream;
class QVImportStream;
class QVPreference;

// Structured preference values, each kept as one big-endian blob under its key. Every
// writer has a form that stores the value (1 when stored, else 0) and a form that
// registers it as the key's default (QVException 3 without a defaults database). A reader
// gives 1 and fills its output only when the key holds, or defaults to, a blob of the
// value's exact form; a missing key, a value of another type or a damaged blob gives 0
// and leaves the output as it was. Table-binding failures reach the caller, as with
// QVPreference::Read and QVPreference::Write.

// The building blocks for values of other libraries.
using PreferenceBlobEncoder = std::function<void(QVExportStream&)>;
// Decodes a whole blob into the caller's output; false when the blob is not of its form.
// An import failure counts as false.
using PreferenceBlobDecoder = std::function<bool(QVImportStream&)>;
int WritePreferenceBlob(QVPreference& prefs, const QVString& table, const QVString& key,
                        const PreferenceBlobEncoder& encode);
void WriteDefaultPreferenceBlob(QVPreference& prefs, const QVString& table, const QVString& key,
                                const PreferenceBlobEncoder& encode);
int ReadPreferenceBlob(QVPreference& prefs, const QVString& table, const QVString& key,
                       const PreferenceBlobDecoder& decode);

// A rational: numerator and denominator, signed 64-bit each. Read back normalised; a zero
// denominator, or a fraction whose normalising would overflow, counts as damaged.
int WritePreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                         const QVRational& value);
void WriteDefaultPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                                 const QVRational& value);
int ReadPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key, QVRational& value);

// A list of rationals: a 32-bit count, then each element as above. One reader replaces the
// caller's list, the other appends to it in order; either leaves it whole on failure.
int WritePreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                         const std::vector<QVRational>& values);
void WriteDefaultPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                                 const std::vector<QVRational>& values);
int ReadPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                        std::vector<QVRational>& values);
int AppendPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                          std::vector<QVRational>& values);

}  // namespace Quivane
