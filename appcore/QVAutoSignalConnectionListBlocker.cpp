#include "appcore/QVAutoSignalConnectionListBlocker.h"

#include "appcore/QVSignalConnectionList.h"

namespace Quivane {

QVAutoSignalConnectionListBlocker::QVAutoSignalConnectionListBlocker(QVSignalConnectionList& list)
    : m_list(&list) {
  m_list->Block();
}

QVAutoSignalConnectionListBlocker::~QVAutoSignalConnectionListBlocker() { m_list->Unblock(); }

}  // namespace Quivane
