#pragma once

#include <cstdint>
#include <vector>

#include "document/model/QVDoCommand.h"

namespace Quivane {

// The merge key of multi-records created mergeable.
extern const QVNamedIdentifier MultiCommandMergeKey;

// One history entry made of child records, for a user operation that changes several
// things. Children run in order and are undone in reverse; empty entries are skipped.
class QVDoMultiCommand : public QVDoCommand {
 public:
  using MultiPointer = std::shared_ptr<QVDoMultiCommand>;

  static MultiPointer Create(bool mergeable);

  void Add(Pointer child) { m_children.push_back(std::move(child)); }
  int32_t GetCount() const { return static_cast<int32_t>(m_children.size()); }
  // Empty for an index outside the children.
  Pointer GetAt(int32_t index) const;

  bool ShouldCloseOnCommit() override;
  // Only kDone reaches the children: undo and redo notify each child themselves.
  void Notify(const ModelPointer& model, int32_t kind) override;
  void Redo(const ModelPointer& model) override;
  void Undo(const ModelPointer& model) override;
  void OnFinish(const ModelPointer& model, int32_t keepOpen) override;
  // Only with an equal child count and every pair mergeable, so that Merge never folds
  // some pairs and then stops.
  bool CanMerge(const ModelPointer& model, const Pointer& next) override;
  void Merge(const ModelPointer& model, const Pointer& next) override;

 private:
  std::vector<Pointer> m_children;
};

}  // namespace Quivane
