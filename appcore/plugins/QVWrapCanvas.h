#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVCanvasInterface;

// The canvas handle given to plug-ins for one call. The canvas services set its result
// value; the host reads it after an import.
class QVWrapCanvas {
 public:
  explicit QVWrapCanvas(std::shared_ptr<QVCanvasInterface> canvas) : m_canvas(std::move(canvas)) {}
  virtual ~QVWrapCanvas() = default;

  const std::shared_ptr<QVCanvasInterface>& GetCanvas() const { return m_canvas; }
  int32_t GetResult() const { return m_result; }
  void SetResult(int32_t result) { m_result = result; }

 private:
  std::shared_ptr<QVCanvasInterface> m_canvas;
  int32_t m_result = 0;
};

}  // namespace Quivane
