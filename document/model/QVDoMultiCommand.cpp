#include "document/model/QVDoMultiCommand.h"

#include "appcore/QVModel.h"

namespace Quivane {

const QVNamedIdentifier MultiCommandMergeKey(nullptr, nullptr, 0);

QVDoMultiCommand::MultiPointer QVDoMultiCommand::Create(bool mergeable) {
  auto command = std::make_shared<QVDoMultiCommand>();
  if (mergeable) command->SetMergeKey(static_cast<uint32_t>(MultiCommandMergeKey.GetID()));
  return command;
}

QVDoCommand::Pointer QVDoMultiCommand::GetAt(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_children[static_cast<size_t>(index)];
}

bool QVDoMultiCommand::ShouldCloseOnCommit() {
  for (const Pointer& child : m_children) {
    if (child && child->ShouldCloseOnCommit()) return true;
  }
  return false;
}

void QVDoMultiCommand::Notify(const ModelPointer& model, int32_t kind) {
  if (kind != kDone) return;
  for (const Pointer& child : m_children) {
    if (child) child->NotifyDone(model);
  }
}

void QVDoMultiCommand::Redo(const ModelPointer& model) {
  for (const Pointer& child : m_children) {
    if (child) child->RedoAndNotify(model);
  }
}

void QVDoMultiCommand::Undo(const ModelPointer& model) {
  for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) {
    if (*child) (*child)->UndoAndNotify(model);
  }
}

void QVDoMultiCommand::OnFinish(const ModelPointer& model, int32_t keepOpen) {
  for (const Pointer& child : m_children) {
    if (child) child->Finish(model, keepOpen);
  }
}

bool QVDoMultiCommand::CanMerge(const ModelPointer& model, const Pointer& next) {
  const auto other = std::dynamic_pointer_cast<QVDoMultiCommand>(next);
  if (m_children.empty() || !other || other->GetCount() != GetCount()) return false;
  for (size_t i = 0; i < m_children.size(); ++i) {
    const Pointer& mine = m_children[i];
    const Pointer& theirs = other->m_children[i];
    if (!mine || !theirs || !mine->CanMergeWith(model, theirs)) return false;
  }
  return true;
}

void QVDoMultiCommand::Merge(const ModelPointer& model, const Pointer& next) {
  const auto other = std::dynamic_pointer_cast<QVDoMultiCommand>(next);
  for (int32_t i = 0; i < GetCount(); ++i) {
    const Pointer mine = GetAt(i);
    const Pointer theirs = other ? other->GetAt(i) : nullptr;
    if (!mine || !theirs || !mine->MergeWith(model, theirs)) return;
  }
}

}  // namespace Quivane
