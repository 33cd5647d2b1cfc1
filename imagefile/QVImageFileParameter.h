#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVString.h"

namespace Quivane {

class QVColorManagement;
class QVExportStream;
class QVImportStream;
class QVProgress;
class QVVOffscreen;

// The inputs and outputs of one read or write of an image codec. The codec creates it
// (a codec may add its own settings in a derived record); the caller fills what the
// operation needs. Streams, offscreen and progress are not owned.
class QVImageFileParameter {
 public:
  explicit QVImageFileParameter(int32_t needsFile = 0) : m_needsFile(needsFile) {}
  virtual ~QVImageFileParameter() = default;

  QVImageFileParameter(const QVImageFileParameter&) = delete;
  QVImageFileParameter& operator=(const QVImageFileParameter&) = delete;

  // The path of an ICC profile file read from or to be embedded in the image; the base
  // carries none.
  virtual bool GetProfilePath(QVString& path) const;
  virtual void SetProfilePath(const QVString& path);

  // 1 when the codec reads and writes only through a named file.
  int32_t GetNeedsFile() const { return m_needsFile; }
  QVImportStream* GetImportStream() const { return m_importStream; }
  void SetImportStream(QVImportStream* stream) { m_importStream = stream; }
  QVExportStream* GetExportStream() const { return m_exportStream; }
  void SetExportStream(QVExportStream* stream) { m_exportStream = stream; }
  int32_t GetStreamFlag() const { return m_streamFlag; }
  void SetStreamFlag(int32_t flag) { m_streamFlag = flag; }
  // Where the image data begin in the stream.
  int32_t GetStart() const { return m_start; }
  void SetStart(int32_t start) { m_start = start; }
  // Reading: the bytes available from the start; writing: the bytes written.
  int32_t GetLength() const { return m_length; }
  void SetLength(int32_t length) { m_length = length; }
  const QVString& GetPath() const { return m_path; }
  void SetPath(const QVString& path) { m_path = path; }
  QVVOffscreen* GetOffscreen() const { return m_offscreen; }
  void SetOffscreen(QVVOffscreen* offscreen) { m_offscreen = offscreen; }
  int32_t GetWidth() const { return m_width; }
  void SetWidth(int32_t width) { m_width = width; }
  // Negative for images stored top row first; callers use the absolute value.
  int32_t GetHeight() const { return m_height; }
  void SetHeight(int32_t height) { m_height = height; }
  int32_t GetPixelKind() const { return m_kind; }
  void SetPixelKind(int32_t kind) { m_kind = kind; }
  int32_t GetChannelBytes() const { return m_channelBytes; }
  void SetChannelBytes(int32_t bytes) { m_channelBytes = bytes; }
  int32_t GetOneBit() const { return m_oneBit; }
  void SetOneBit(int32_t oneBit) { m_oneBit = oneBit; }
  // Dots per inch; 0 when unknown.
  double GetResolution() const { return m_resolution; }
  void SetResolution(double resolution) { m_resolution = resolution; }
  const std::shared_ptr<QVColorManagement>& GetColorManagement() const { return m_colorManagement; }
  void SetColorManagement(const std::shared_ptr<QVColorManagement>& settings) {
    m_colorManagement = settings;
  }

  void SetProgress(const std::shared_ptr<QVProgress>& progress) { m_progress = progress; }
  std::shared_ptr<QVProgress> GetProgress() const { return m_progress.lock(); }
  // Only while the progress still exists.
  void SetProgressLimit(int32_t limit);
  // 0 without progress.
  int32_t GetProgressLimit() const;
  // Advances the progress; false when the codec is to stop.
  bool StepProgress();
  bool IsStopRequested() const;

 private:
  int32_t m_needsFile;
  QVImportStream* m_importStream = nullptr;
  QVExportStream* m_exportStream = nullptr;
  int32_t m_streamFlag = 0;
  int32_t m_start = 0;
  int32_t m_length = 0;
  QVString m_path;
  QVVOffscreen* m_offscreen = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_kind = 0;
  int32_t m_channelBytes = 1;
  int32_t m_oneBit = 0;
  double m_resolution = 0.0;
  std::shared_ptr<QVColorManagement> m_colorManagement;
  std::weak_ptr<QVProgress> m_progress;
};

}  // namespace Quivane
