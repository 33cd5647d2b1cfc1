#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

// The window system's folder, file and colour dialogs, run modally on the user-interface
// thread with the key bracket around each. Failures and cancels give 0; nothing throws.

// 1 with the chosen folder in `path`. A chosen path of 260 units or more gives 0 with a
// beep, the path still written out.
int RunFolderDialog(QVString& path, const QVString& initialFolder, bool newStyle, const QVString& title);

// `filters` alternates names and patterns separated by "|" ("PNG|*.png|All|*.*"); an
// odd count of parts refuses the dialog. The default extension is that of the pattern
// the dialog starts on. On OK: 1, the path and the chosen filter counted from 0.
int RunSaveFileDialog(QVString& path, int32_t& filterIndex, const QVString& initialFolder,
                      const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                      const QVString& title);

// Empties `paths` and sets `filterIndex` to 0 first. On OK: 1 with the chosen paths (a
// folder with several names gives the folder joined with each) and the chosen filter
// counted from 1. An empty filter text shows no filters; a malformed one refuses.
int RunOpenFileDialog(QVStringVector& paths, int32_t& filterIndex, const QVString& initialFolder,
                      const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                      bool multiSelect, const QVString& title);
// On failure the single form empties its path and the multi form its list.
int RunOpenFileDialogSingle(QVString& path, int32_t& filterIndex, const QVString& initialFolder,
                            const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                            const QVString& title);
int RunOpenFileDialogMulti(QVStringVector& paths, int32_t& filterIndex, const QVString& initialFolder,
                           const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                           const QVString& title);

// Up to 16 custom colours go in (the rest black); on OK all 16 come back.
int RunColorDialog(QVRGBColor& color, const QVRGBColor& initial, std::vector<QVRGBColor>& customOut,
                   const std::vector<QVRGBColor>& customIn);

}  // namespace Quivane
