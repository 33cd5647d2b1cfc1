#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVString.h"
#include "platform/api/QVSystemDialogHost.h"

namespace Quivane {
class QVVOffscreen;
class QVProgress;
}  // namespace Quivane

namespace Quivane::Legacy {

// The printer of this system: every page becomes a PNG file of the device size in a folder.
// Without a folder there is no printer.
struct SPrintOutput {
  QVString folder;
  int32_t width = 0;  // printable area in device pixels
  int32_t height = 0;
  int32_t resolution = 96;  // dots per inch
};
void SetPrintOutput(const SPrintOutput& output);

// One print job record per process: the dialog's settings kept from run to run, the
// device's size and resolution, and the document being printed. Page numbers count from 1.
struct SNativePrintJob {
  int32_t pageSetupTaken = 0;
  int32_t printerProbed = 0;
  SPrintDialogRequest dialog;
  int32_t deviceKnown = 0;
  int32_t deviceWidth = 0;
  int32_t deviceHeight = 0;
  int32_t resolution = 96;
  int32_t dialogUsed = 0;
  int32_t pageCount = 1;
  int32_t firstPage = 1;
  int32_t lastPage = 1;
  int32_t documentStarted = 0;
  // The document being printed: its folder, its name from the window title, the number
  // the next page file takes.
  QVString folder;
  QVString documentName;
  int32_t nextPage = 1;
};

std::unique_ptr<SNativePrintJob> CreatePrintJob();
// 1 when the user accepted the print dialog (or, without a dialog host, the stored
// settings were taken) and the document was started.
int32_t BeginPrintJob(SNativePrintJob* job);
// Writes one page rendered at the device's resolution, cut at the printable area; 1 when
// the page file was written. Every visited block advances the progress by one.
int32_t PrintPageImage(SNativePrintJob* job, const std::shared_ptr<QVVOffscreen>& page,
                       const std::shared_ptr<QVProgress>& progress);
void EndPrintJob(SNativePrintJob* job);

void SetPrintPageCount(SNativePrintJob* job, int32_t count);
int32_t GetPrintFirstPage(const SNativePrintJob* job);
int32_t GetPrintLastPage(const SNativePrintJob* job);
void SetPrintFirstPage(SNativePrintJob* job, int32_t page);
void SetPrintLastPage(SNativePrintJob* job, int32_t page);
// 0, with size 0 and resolution 96, while there is no printer.
int32_t GetPrintDeviceSize(SNativePrintJob* job, int32_t& width, int32_t& height);
int32_t GetPrintResolution(SNativePrintJob* job, int32_t& resolution);

// The file name a page of a document takes: the title without path separators, control
// characters and leading dots, at most 64 units, "application" when nothing is left.
QVString PrintFileStem(const QVString& title);

}  // namespace Quivane::Legacy
