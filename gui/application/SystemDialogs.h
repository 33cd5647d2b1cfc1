#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVRGBColor;

// The window system's dialogs, each run inside a modal bracket; non-zero when the user
// confirmed. Filters alternate names and patterns separated by "|". User-interface thread
// only.
int32_t ShowOpenFileDialog(QVString& path, int32_t& filterIndex, const QVString& initialFolder,
                           const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                           const QVString& title);
int32_t ShowOpenFilesDialog(QVStringVector& paths, int32_t& filterIndex, const QVString& initialFolder,
                            const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                            const QVString& title);
int32_t ShowSaveFileDialog(QVString& path, int32_t& filterIndex, const QVString& initialFolder,
                           const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                           const QVString& title);
// A chosen path of 260 units or more is refused with a beep.
int32_t ShowFolderDialog(QVString& path, const QVString& initialFolder, bool newStyle, const QVString& title);
// Up to 16 custom colours.
int32_t ShowColorDialog(QVRGBColor& color, const QVRGBColor& initial, std::vector<QVRGBColor>& customOut,
                        const std::vector<QVRGBColor>& customIn);

// The display name of layer composite mode 0 to 35 from the framework's strings; any other
// mode gets the name of an unknown mode.
void GetCompositeModeName(QVString& name, int32_t mode);

}  // namespace Quivane
