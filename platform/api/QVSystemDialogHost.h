#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/QVString.h"

namespace Quivane {

struct SFolderDialogRequest {
  QVString initialFolder;  // selected when the dialog opens; empty for none
  bool newStyle = false;   // the resizable form with a "new folder" button
  QVString title;
};

struct SFolderDialogAnswer {
  bool chosen = false;
  QVString path;
};

struct SFileDialogRequest {
  bool save = false;
  QVString initialFolder;
  QVString initialFileName;
  // Filter names and patterns, each followed by a zero unit, the list by one more; empty
  // for no filters.
  std::u16string filters;
  QVString defaultExtension;
  int32_t filterIndex = 0;  // counted from 1, as the dialog counts
  uint32_t flags = 0;
  int32_t bufferUnits = 0;  // the most units the answer may hold, terminators included
  QVString title;
};

struct SFileDialogAnswer {
  bool chosen = false;
  // One path; or, for several files, the folder, a zero unit, each name with a zero unit
  // and one more zero unit.
  std::u16string buffer;
  int32_t fileNameOffset = 0;  // where the (first) file name starts in the buffer
  int32_t filterIndex = 0;     // counted from 1
};

struct SColorDialogRequest {
  uint32_t color = 0;  // 0x00BBGGRR
  std::array<uint32_t, 16> customColors{};
  uint32_t flags = 0;
};

struct SColorDialogAnswer {
  bool chosen = false;
  uint32_t color = 0;
  std::array<uint32_t, 16> customColors{};
};

struct SPrintDialogRequest {
  bool pageNumbers = true;       // false: the document has one page and no range is offered
  bool pageRangeChosen = false;  // the page-range choice is preselected
  int32_t minPage = 1;
  int32_t maxPage = 1;
  int32_t fromPage = 1;
  int32_t toPage = 1;
  int32_t copies = 1;
};

struct SPrintDialogAnswer {
  bool chosen = false;
  bool pageRangeChosen = false;  // the user printed a page range rather than all pages
  int32_t fromPage = 1;
  int32_t toPage = 1;
  int32_t copies = 1;
};

// The modal system dialogs of the window system. The back end in use installs one; with
// none installed every dialog is cancelled at once.
class QVSystemDialogHost {
 public:
  virtual ~QVSystemDialogHost() = default;

  virtual SFolderDialogAnswer RunFolderDialog(const SFolderDialogRequest& request) = 0;
  virtual SFileDialogAnswer RunFileDialog(const SFileDialogRequest& request) = 0;
  virtual SColorDialogAnswer RunColorDialog(const SColorDialogRequest& request) = 0;
  virtual SPrintDialogAnswer RunPrintDialog(const SPrintDialogRequest& request) = 0;
  // The key bracket around a dialog: keys held when it opens and released while it is up
  // must be reported released afterwards.
  virtual void RecordKeyState() = 0;
  virtual void ReleaseKeysAfterDialog() = 0;
  virtual void Beep() = 0;

  // The host is not owned; null uninstalls.
  static void Install(QVSystemDialogHost* host);
  static QVSystemDialogHost* Get();
};

}  // namespace Quivane
