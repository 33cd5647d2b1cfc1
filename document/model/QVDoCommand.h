#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVModel;

// The merge key of a record that never merges.
extern const QVNamedIdentifier NoMergeKey;

// An undo record: what one finished change needs to be taken back and brought again. The
// code that changes the document makes the change first and hands the record to the canvas
// model, which notifies it (kind 0) and merges or pushes it; Redo only ever runs after an
// Undo. A record with a merge key stays open after its push and may absorb the next record
// of the same key until it is finished with keepOpen 0; once closed it never reopens.
class QVDoCommand {
 public:
  using Pointer = std::shared_ptr<QVDoCommand>;
  using ModelPointer = std::shared_ptr<QVModel>;

  // Notify kinds.
  static constexpr int32_t kDone = 0;
  static constexpr int32_t kUndone = 1;
  static constexpr int32_t kRedone = 2;

  QVDoCommand();
  QVDoCommand(const QVDoCommand&) = delete;
  QVDoCommand& operator=(const QVDoCommand&) = delete;
  virtual ~QVDoCommand() = default;

  // True when an open record must be closed when the model commits pending floating work.
  virtual bool ShouldCloseOnCommit() { return false; }
  // After the change took effect: kDone, kUndone or kRedone.
  virtual void Notify(const ModelPointer& model, int32_t kind);
  virtual void Redo(const ModelPointer& model);
  virtual void Undo(const ModelPointer& model);
  // Told when the model closes the record (keepOpen 0) or keeps it open for merging (1).
  virtual void OnFinish(const ModelPointer& model, int32_t keepOpen);
  // Whether the next record can be folded into this one, and the folding.
  virtual bool CanMerge(const ModelPointer& model, const Pointer& next);
  virtual void Merge(const ModelPointer& model, const Pointer& next);

  QVString GetName() const { return m_name; }
  void SetName(const QVString& name) { m_name = name; }
  uint32_t GetMergeKey() const { return m_mergeKey; }
  void SetMergeKey(uint32_t key) { m_mergeKey = key; }
  bool HasMergeKey() const;
  int32_t IsClosed() const { return m_closed; }

  void NotifyDone(const ModelPointer& model) { Notify(std::move(model), kDone); }
  void RedoAndNotify(const ModelPointer& model);
  void UndoAndNotify(const ModelPointer& model);
  // Nothing for a closed record; otherwise OnFinish, and with keepOpen 0 the record closes
  // for good and loses its merge key.
  void Finish(const ModelPointer& model, int32_t keepOpen);
  bool CanMergeWith(const ModelPointer& model, const Pointer& next);
  bool MergeWith(const ModelPointer& model, const Pointer& next);

 private:
  uint32_t m_mergeKey;
  QVString m_name;
  int32_t m_closed = 0;
};

}  // namespace Quivane
