#include "appcore/QVSignalConnectionList.h"

namespace Quivane {

QVSignalConnectionList::QVSignalConnectionList() : m_blockCount(0) {}

QVSignalConnectionList::~QVSignalConnectionList() { DisconnectAll(); }

void QVSignalConnectionList::Add(const boost::signals2::connection& connection) {
  m_connections.push_back(connection);
}

void QVSignalConnectionList::DisconnectAll() {
  for (auto& blocker : m_blockers) {
    blocker.unblock();
  }
  m_blockers.clear();
  for (auto& connection : m_connections) {
    connection.disconnect();
  }
  m_connections.clear();
}

void QVSignalConnectionList::Block() {
  if (m_blockCount++ != 0) {
    return;
  }
  for (auto& blocker : m_blockers) {
    blocker.block();
  }
  for (size_t i = m_blockers.size(); i < m_connections.size(); ++i) {
    m_blockers.emplace_back(m_connections[i], true);
  }
}

void QVSignalConnectionList::Unblock() {
  // An unbalanced Unblock would drive the count below zero and make the next Block a
  // no-op, leaving handlers live while the caller believes them silenced.
  if (m_blockCount == 0) {
    return;
  }
  if (--m_blockCount != 0) {
    return;
  }
  for (auto& blocker : m_blockers) {
    blocker.unblock();
  }
}

}  // namespace Quivane
