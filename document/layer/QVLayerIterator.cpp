#include "document/layer/QVLayerIterator.h"

#include "document/layer/QVLayer.h"

namespace Quivane {

void QVLayerIterator::DescendToBottom() {
  while (m_current->IsFolder() && m_current->GetChildCount() > 0) {
    m_folder = m_current;
    m_current = m_current->GetChild(0);
    m_index = 0;
  }
}

bool QVLayerIterator::Next(std::shared_ptr<QVLayer>& out) {
  if (!m_folder) {
    m_current.reset();
    out.reset();
    return false;
  }
  if (m_first) {
    m_first = false;
    m_current = m_folder;
    m_index = 0;
    if (m_current->GetChildCount() == 0) {
      // Nothing lies inside the start: yielding it ends the walk.
      m_folder.reset();
    } else {
      DescendToBottom();
    }
  } else if (m_index < m_folder->GetChildCount() - 1) {
    m_current = m_folder->GetChild(++m_index);
    DescendToBottom();
  } else {
    m_current = m_folder;
    m_folder = m_current->GetParent();
    m_index = m_folder ? m_folder->IndexOfChild(m_current.get()) : 0;
  }
  out = m_current;
  return true;
}

bool QVLayerIterator::Prev(std::shared_ptr<QVLayer>& out) {
  if (m_first) {
    if (!m_folder) {
      out.reset();
      return false;
    }
    m_first = false;
    m_current = m_folder;
    m_folder.reset();
    out = m_current;
    return true;
  }
  if (!m_current) {
    out.reset();
    return false;
  }
  if (m_current->IsFolder() && m_current->GetChildCount() > 0) {
    m_index = m_current->GetChildCount() - 1;
    m_folder = m_current;
    m_current = m_folder->GetChild(m_index);
    out = m_current;
    return true;
  }
  while (m_folder) {
    if (m_index > 0) {
      m_current = m_folder->GetChild(--m_index);
      out = m_current;
      return true;
    }
    m_current = m_folder;
    m_folder = m_current->GetParent();
    m_index = m_folder ? m_folder->IndexOfChild(m_current.get()) : 0;
  }
  m_index = 0;
  m_current.reset();
  out.reset();
  return false;
}

}  // namespace Quivane
