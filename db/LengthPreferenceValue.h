#pragma once

#include "appcore/SLength.h"
#include "db/PreferenceValue.h"

namespace Quivane {

// A length preference: its value as a big-endian double, then its unit as a 32-bit
// integer (12 bytes). Results and failures as for the other structured preference values.
int WritePreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                         const SLength& length);
void WriteDefaultPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                                 const SLength& length);
int ReadPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key, SLength& length);

}  // namespace Quivane
