#pragma once

namespace Quivane {

class QVSignalConnectionList;

// Blocks every connection of a list for exactly its own lifetime; guards may nest.
class QVAutoSignalConnectionListBlocker {
 public:
  // The list must outlive the guard.
  explicit QVAutoSignalConnectionListBlocker(QVSignalConnectionList& list);
  QVAutoSignalConnectionListBlocker(const QVAutoSignalConnectionListBlocker&) = delete;
  QVAutoSignalConnectionListBlocker& operator=(const QVAutoSignalConnectionListBlocker&) = delete;
  virtual ~QVAutoSignalConnectionListBlocker();

 private:
  QVSignalConnectionList* m_list;
};

}  // namespace Quivane
