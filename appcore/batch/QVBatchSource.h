#pragma once

#include <memory>

namespace Quivane {

class QVCanvas;

// What a batch play works on: the caller's canvas source, which may be empty.
struct SBatchSourceByCanvas {
  std::shared_ptr<QVCanvas> canvas;
};

class QVBatchSource {
 public:
  explicit QVBatchSource(std::shared_ptr<SBatchSourceByCanvas> source) : m_source(std::move(source)) {}
  QVBatchSource(const QVBatchSource&) = delete;
  QVBatchSource& operator=(const QVBatchSource&) = delete;
  virtual ~QVBatchSource() = default;

  static std::shared_ptr<QVBatchSource> Create(const std::shared_ptr<QVCanvas>& canvas);

  const std::shared_ptr<SBatchSourceByCanvas>& GetSource() const { return m_source; }

 private:
  std::shared_ptr<SBatchSourceByCanvas> m_source;
};

}  // namespace Quivane
