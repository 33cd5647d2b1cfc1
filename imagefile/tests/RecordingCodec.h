#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "foundation/QVExportStream.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVFileSystem.h"
#include "imagefile/QVImageFile.h"
#include "imagefile/QVImageFileParameter.h"
#include "raster/QVProgress.h"

namespace Quivane {

// A parameter that keeps the profile path handed to it.
class RecordingParameter : public QVImageFileParameter {
 public:
  explicit RecordingParameter(int32_t needsFile) : QVImageFileParameter(needsFile) {}
  bool GetProfilePath(QVString& path) const override {
    if (profile.GetLength() == 0) return false;
    path = profile;
    return true;
  }
  void SetProfilePath(const QVString& path) override { profile = path; }
  QVString profile;
};

// A codec that stores what it is told to, and records what Write received: the kind,
// channel bytes, one-bit flag, the offscreen's format and, for a named file, whether the
// file existed when Write ran. Write puts "written" into its stream or file.
class RecordingCodec : public QVImageFile {
 public:
  std::set<int32_t> kinds{0x10, 0x11, 0x20, 0x21};
  std::set<int32_t> widths{1, 2};
  bool oneBit = false;
  int32_t needsFile = 0;
  bool result = true;
  bool throws = false;

  int32_t writtenKind = -1;
  int32_t writtenBytes = -1;
  int32_t writtenOneBit = -1;
  int32_t writtenFormat = -1;
  QVVOffscreen::Pointer writtenImage;
  QVString writtenPath;
  bool pathExisted = false;

  bool IsSupportedPixelKind(int32_t kind) const override { return kinds.count(kind) != 0; }
  bool IsSupportedChannelBytes(int32_t bytes) const override { return widths.count(bytes) != 0; }
  bool SupportsOneBit() const override { return oneBit; }
  std::unique_ptr<QVImageFileParameter> CreateParameter() const override {
    return std::make_unique<RecordingParameter>(needsFile);
  }
  int32_t GetProgressSteps(const QVImageFileParameter* parameter) const override { return parameter ? 1 : 0; }
  // The header a read reports; reads succeed once a header is set.
  bool hasHeader = false;
  int32_t headerWidth = 0;
  int32_t headerHeight = 0;
  int32_t headerKind = 0;
  double headerResolution = 0;
  int32_t readFormat = -1;

  bool ReadHeader(QVImageFileParameter& parameter) override {
    parameter.SetWidth(headerWidth);
    parameter.SetHeight(headerHeight);
    parameter.SetPixelKind(headerKind);
    parameter.SetChannelBytes(1);
    parameter.SetResolution(headerResolution);
    return hasHeader;
  }
  bool Read(QVImageFileParameter& parameter) override {
    readFormat = parameter.GetOffscreen()->GetPixelFormat();
    return hasHeader;
  }
  bool Write(QVImageFileParameter& parameter) override {
    writtenKind = parameter.GetPixelKind();
    writtenBytes = parameter.GetChannelBytes();
    writtenOneBit = parameter.GetOneBit();
    writtenFormat = parameter.GetOffscreen() ? parameter.GetOffscreen()->GetPixelFormat() : -1;
    if (parameter.GetOffscreen()) {
      // A copy: the offscreen handed to the codec may be a converted one that dies after the write.
      writtenImage = QVVOffscreen::CreateShared();
      writtenImage->CopyFrom(*parameter.GetOffscreen());
    }
    writtenPath = parameter.GetPath();
    if (needsFile != 0) {
      pathExisted = FilePathExists(writtenPath);
      auto file = std::make_shared<QVFileStream>(writtenPath, QVFileHandle::kOpenAlways,
                                                 QVFileHandle::kAccessWrite, 0);
      file->Write("written", 7);
    } else if (parameter.GetExportStream() != nullptr) {
      parameter.GetExportStream()->WriteBytes("written", 7);
      parameter.SetLength(7);
    }
    if (throws) throw std::runtime_error("codec failure");
    return result;
  }
};

// A progress that asks to stop once its position reaches `stopAt`.
class StoppingProgress : public QVProgress {
 public:
  explicit StoppingProgress(int32_t stopAt) : m_stopAt(stopAt) {}
  int32_t GetLimit() const override { return m_limit; }
  void SetLimit(int32_t limit) override { m_limit = limit; }
  int32_t GetPosition() const override { return m_position; }
  void SetPosition(int32_t position) override { m_position = position; }
  bool IsStopRequested() const override { return m_position >= m_stopAt; }

 private:
  int32_t m_stopAt;
  int32_t m_limit = 0;
  int32_t m_position = 0;
};

}  // namespace Quivane
