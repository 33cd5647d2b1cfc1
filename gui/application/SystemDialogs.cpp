#include "gui/application/SystemDialogs.h"

#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/services/SystemDialogs.h"
#include "gui/application/QVModalBracket.h"

namespace Quivane {

namespace {

constexpr uint32_t kUnknownCompositeMode = 0x260001;
constexpr uint32_t kFirstCompositeMode = 0x260002;
constexpr int32_t kLastCompositeMode = 35;

}  // namespace

int32_t ShowOpenFileDialog(QVString& path, int32_t& filterIndex, const QVString& initialFolder,
                           const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                           const QVString& title) {
  QVModalBracket bracket;
  return RunOpenFileDialogSingle(path, filterIndex, initialFolder, initialFileName, filters, startFilter,
                                 title);
}

int32_t ShowOpenFilesDialog(QVStringVector& paths, int32_t& filterIndex, const QVString& initialFolder,
                            const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                            const QVString& title) {
  QVModalBracket bracket;
  return RunOpenFileDialogMulti(paths, filterIndex, initialFolder, initialFileName, filters, startFilter,
                                title);
}

int32_t ShowSaveFileDialog(QVString& path, int32_t& filterIndex, const QVString& initialFolder,
                           const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                           const QVString& title) {
  QVModalBracket bracket;
  return RunSaveFileDialog(path, filterIndex, initialFolder, initialFileName, filters, startFilter, title);
}

int32_t ShowFolderDialog(QVString& path, const QVString& initialFolder, bool newStyle,
                         const QVString& title) {
  QVModalBracket bracket;
  return RunFolderDialog(path, initialFolder, newStyle, title);
}

int32_t ShowColorDialog(QVRGBColor& color, const QVRGBColor& initial, std::vector<QVRGBColor>& customOut,
                        const std::vector<QVRGBColor>& customIn) {
  QVModalBracket bracket;
  return RunColorDialog(color, initial, customOut, customIn);
}

void GetCompositeModeName(QVString& name, int32_t mode) {
  const uint32_t id = mode >= 0 && mode <= kLastCompositeMode
                          ? kFirstCompositeMode + static_cast<uint32_t>(mode)
                          : kUnknownCompositeMode;
  QVResource::GetString(name, id, GetFrameworkResources());
}

}  // namespace Quivane
