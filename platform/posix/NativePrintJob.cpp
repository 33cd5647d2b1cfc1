#include "platform/posix/NativePrintJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "foundation/QVTextEncoding.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/posix/PngCodec.h"
#include "raster/QVProgress.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane::Legacy {

namespace {

constexpr int32_t kLongestStem = 64;
constexpr int kMostNameTries = 1000;

SPrintOutput g_output;

std::string Utf8(const QVString& text) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, text);
  return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
}

bool IsFolder(const QVString& folder) {
  struct stat status {};
  return folder.GetLength() > 0 && stat(Utf8(folder).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool ProbePrinter(SNativePrintJob* job) {
  if (job->printerProbed) return true;
  if (!IsFolder(g_output.folder) || g_output.width <= 0 || g_output.height <= 0) return false;
  job->deviceWidth = g_output.width;
  job->deviceHeight = g_output.height;
  job->resolution = g_output.resolution;
  job->printerProbed = job->deviceKnown = 1;
  return true;
}

// The page's pixels: white paper with the image's colour bytes where it covers the page.
bool DrawPage(QVVOffscreen& image, int32_t width, int32_t height, QVProgress* progress,
              std::vector<uint8_t>& rgb) {
  rgb.assign(static_cast<size_t>(width) * height * 3, 0xFF);
  SRect page{0, 0, width, height};
  if (!page.Intersect(image.GetBounds()) || image.GetChannelBytes() != 1) return true;
  QVVOffscreenAccessor access(&image);
  if (!access.BeginRect(0, page)) return true;
  QVVBlockGetter blocks(&image, page);
  SRect part;
  while (blocks.Next(part)) {
    if (access.MoveTo(part.left, part.top)) {
      const uint8_t* first = access.GetPixel();
      const int32_t step = access.GetPixelStep(), rowBytes = access.GetPixelRowBytes();
      for (int32_t y = part.top; y < part.bottom; ++y) {
        const uint8_t* source = first + static_cast<ptrdiff_t>(y - part.top) * rowBytes;
        uint8_t* target = rgb.data() + (static_cast<size_t>(y) * width + part.left) * 3;
        for (int32_t x = part.left; x < part.right; ++x, source += step, target += 3) {
          target[0] = source[2];
          target[1] = source[1];
          target[2] = source[0];
        }
      }
    }
    if (progress) progress->SetPosition(progress->GetPosition() + 1);
  }
  access.End();
  return true;
}

// Writes the file under the first free name; an existing file is never replaced, and a
// failed write leaves no file behind.
bool WritePageFile(const QVString& folder, const QVString& stem, int32_t page, const QVData& png) {
  const std::string base = Utf8(folder) + "/" + Utf8(stem) + "-" + std::to_string(page);
  std::string temporary = Utf8(folder) + "/.print-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool written = true;
  for (int32_t offset = 0; written && offset < png.GetSize();) {
    const ssize_t count = write(fd, png.GetBuffer() + offset, static_cast<size_t>(png.GetSize() - offset));
    written = count > 0;
    offset += static_cast<int32_t>(std::max<ssize_t>(count, 0));
  }
  written = close(fd) == 0 && written;
  bool linked = false;
  for (int attempt = 1; written && !linked && attempt <= kMostNameTries; ++attempt) {
    const std::string name = base + (attempt == 1 ? "" : " (" + std::to_string(attempt) + ")") + ".png";
    linked = link(temporary.c_str(), name.c_str()) == 0;
    if (!linked && errno != EEXIST) break;
  }
  unlink(temporary.c_str());
  return linked;
}

}  // namespace

void SetPrintOutput(const SPrintOutput& output) { g_output = output; }

QVString PrintFileStem(const QVString& title) {
  QVString stem;
  for (int32_t i = 0; i < title.GetLength() && stem.GetLength() < kLongestStem; ++i) {
    const char16_t unit = title.At(i);
    if (unit < 0x20 || unit == 0x7F || unit == u'/' || unit == u'\\') continue;
    if (unit == u'.' && stem.GetLength() == 0) continue;
    // A pair is kept whole or not at all.
    if (QVString::IsHighSurrogate(unit) &&
        (stem.GetLength() + 2 > kLongestStem || i + 1 >= title.GetLength()))
      break;
    stem.Append(&unit, 1);
  }
  if (stem.GetLength() > 0 && QVString::IsHighSurrogate(stem.At(stem.GetLength() - 1)))
    stem.Delete(SRange{stem.GetLength() - 1, 1});
  return stem.GetLength() > 0 ? stem : QVString(u"application");
}

std::unique_ptr<SNativePrintJob> CreatePrintJob() { return std::make_unique<SNativePrintJob>(); }

int32_t BeginPrintJob(SNativePrintJob* job) {
  if (!job) return 0;
  EndPrintJob(job);
  job->pageSetupTaken = 1;
  if (!job->dialogUsed) job->dialog = SPrintDialogRequest{};
  SPrintDialogRequest request = job->dialog;
  if (job->pageCount < 2) {
    request.pageNumbers = false;
    request.pageRangeChosen = false;
    request.maxPage = request.fromPage = request.toPage = 1;
  } else {
    request.pageNumbers = true;
    request.maxPage = job->pageCount;
    request.fromPage = job->firstPage;
    request.toPage = job->lastPage;
    request.pageRangeChosen = job->lastPage - job->firstPage + 1 < job->pageCount;
  }
  // Without a dialog of the window system the stored settings are printed.
  QVSystemDialogHost* host = QVSystemDialogHost::Get();
  const SPrintDialogAnswer answer = host ? host->RunPrintDialog(request)
                                         : SPrintDialogAnswer{true, request.pageRangeChosen, request.fromPage,
                                                              request.toPage, request.copies};
  if (!answer.chosen || !ProbePrinter(job)) return 0;
  job->dialog = request;
  job->dialog.copies = answer.copies;
  job->dialogUsed = 1;
  if (answer.pageRangeChosen) {
    job->firstPage = job->pageCount < 2 ? 1 : answer.fromPage;
    job->lastPage = job->pageCount < 2 ? 1 : answer.toPage;
  } else {
    job->firstPage = 1;
    job->lastPage = request.maxPage;
  }
  QVString title;
  NativeWindowGetTitle(GetApplicationWindowRecord(), title);
  job->documentName = title.GetLength() > 0 ? title : QVString(u"application");
  job->folder = g_output.folder;
  if (!IsFolder(job->folder)) return 0;
  job->nextPage = job->firstPage;
  job->documentStarted = 1;
  return 1;
}

int32_t PrintPageImage(SNativePrintJob* job, const std::shared_ptr<QVVOffscreen>& page,
                       const std::shared_ptr<QVProgress>& progress) {
  if (!job || !job->documentStarted) return 0;
  const int32_t number = job->nextPage++;
  try {
    std::vector<uint8_t> rgb;
    QVData png;
    if (page)
      DrawPage(*page, job->deviceWidth, job->deviceHeight, progress.get(), rgb);
    else
      rgb.assign(static_cast<size_t>(job->deviceWidth) * job->deviceHeight * 3, 0xFF);
    if (!PngCodec::EncodeRgb(rgb.data(), job->deviceWidth, job->deviceHeight, job->deviceWidth * 3, png))
      return 0;
    return WritePageFile(job->folder, PrintFileStem(job->documentName), number, png) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

void EndPrintJob(SNativePrintJob* job) {
  if (job) job->documentStarted = 0;
}

void SetPrintPageCount(SNativePrintJob* job, int32_t count) {
  if (job) job->pageCount = count;
}
int32_t GetPrintFirstPage(const SNativePrintJob* job) { return job ? job->firstPage : 0; }
int32_t GetPrintLastPage(const SNativePrintJob* job) { return job ? job->lastPage : 0; }
void SetPrintFirstPage(SNativePrintJob* job, int32_t page) {
  if (job) job->firstPage = page;
}
void SetPrintLastPage(SNativePrintJob* job, int32_t page) {
  if (job) job->lastPage = page;
}

int32_t GetPrintDeviceSize(SNativePrintJob* job, int32_t& width, int32_t& height) {
  const bool known = job && ProbePrinter(job);
  width = known ? job->deviceWidth : 0;
  height = known ? job->deviceHeight : 0;
  return known ? 1 : 0;
}

int32_t GetPrintResolution(SNativePrintJob* job, int32_t& resolution) {
  const bool known = job && ProbePrinter(job);
  resolution = known ? job->resolution : 96;
  return known ? 1 : 0;
}

}  // namespace Quivane::Legacy
