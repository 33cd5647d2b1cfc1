#include "document/model/QVDoCommand.h"

#include "appcore/QVModel.h"

namespace Quivane {

const QVNamedIdentifier NoMergeKey(nullptr, nullptr, 0);

QVDoCommand::QVDoCommand() : m_mergeKey(static_cast<uint32_t>(NoMergeKey.GetID())) {}

void QVDoCommand::Notify(const ModelPointer&, int32_t) {}
void QVDoCommand::Redo(const ModelPointer&) {}
void QVDoCommand::Undo(const ModelPointer&) {}
void QVDoCommand::OnFinish(const ModelPointer&, int32_t) {}
bool QVDoCommand::CanMerge(const ModelPointer&, const Pointer&) { return false; }
void QVDoCommand::Merge(const ModelPointer&, const Pointer&) {}

bool QVDoCommand::HasMergeKey() const { return m_mergeKey != static_cast<uint32_t>(NoMergeKey.GetID()); }

void QVDoCommand::RedoAndNotify(const ModelPointer& model) {
  Redo(model);
  Notify(model, kRedone);
}

void QVDoCommand::UndoAndNotify(const ModelPointer& model) {
  Undo(model);
  Notify(model, kUndone);
}

void QVDoCommand::Finish(const ModelPointer& model, int32_t keepOpen) {
  if (m_closed != 0) return;
  OnFinish(model, keepOpen);
  if (keepOpen != 0) return;
  m_closed = 1;
  m_mergeKey = static_cast<uint32_t>(NoMergeKey.GetID());
}

bool QVDoCommand::CanMergeWith(const ModelPointer& model, const Pointer& next) {
  if (!next || m_closed != 0 || next->m_closed != 0) return false;
  if (!HasMergeKey() || !next->HasMergeKey() || m_mergeKey != next->m_mergeKey) return false;
  return CanMerge(model, next);
}

bool QVDoCommand::MergeWith(const ModelPointer& model, const Pointer& next) {
  if (!CanMergeWith(model, next)) return false;
  Merge(model, next);
  return true;
}

}  // namespace Quivane
