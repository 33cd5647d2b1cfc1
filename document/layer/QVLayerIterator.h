#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVLayer;

// A depth-first walk over a layer tree from a start layer (normally the root folder).
// Forward: children before their folder, the bottom child first, the start last. Backward:
// the exact reverse. A start without children is the whole walk. The tree must not change
// during a walk.
class QVLayerIterator {
 public:
  explicit QVLayerIterator(std::shared_ptr<QVLayer> start) : m_folder(std::move(start)) {}
  virtual ~QVLayerIterator() = default;
  QVLayerIterator(const QVLayerIterator&) = default;
  QVLayerIterator& operator=(const QVLayerIterator&) = default;

  // False, with `out` empty, once the walk is over.
  bool Next(std::shared_ptr<QVLayer>& out);
  bool Prev(std::shared_ptr<QVLayer>& out);

 private:
  void DescendToBottom();

  std::shared_ptr<QVLayer> m_current;
  std::shared_ptr<QVLayer> m_folder;
  int32_t m_index = 0;
  bool m_first = true;
};

}  // namespace Quivane
