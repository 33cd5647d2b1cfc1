#pragma once

#include "db/PreferenceValue.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

// A colour preference: red, green and blue as their raw 32-bit channel values (12 bytes),
// so any depth comes back exactly. Results and failures as for the other structured
// preference values.
int WritePreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                         const QVRGBColor& color);
void WriteDefaultPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key,
                                 const QVRGBColor& color);
int ReadPreferenceValue(QVPreference& prefs, const QVString& table, const QVString& key, QVRGBColor& color);

}  // namespace Quivane
