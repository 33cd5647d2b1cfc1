#pragma once

#include <boost/signals2/connection.hpp>
#include <boost/signals2/shared_connection_block.hpp>
#include <cstdint>
#include <vector>

namespace Quivane {

// The connections a controller or view made, so that it can silence them while it
// changes its own views and cut them all when it closes or re-binds.
class QVSignalConnectionList {
 public:
  QVSignalConnectionList();
  QVSignalConnectionList(const QVSignalConnectionList&) = delete;
  QVSignalConnectionList& operator=(const QVSignalConnectionList&) = delete;
  virtual ~QVSignalConnectionList();

  // Keeps a copy; the list does not keep the handler alive.
  void Add(const boost::signals2::connection& connection);
  void DisconnectAll();

  // Nested: connections stay blocked until the outermost Unblock.
  void Block();
  void Unblock();

 private:
  std::vector<boost::signals2::connection> m_connections;
  // Element i blocks connection i; made when a connection is first blocked.
  std::vector<boost::signals2::shared_connection_block> m_blockers;
  int32_t m_blockCount;
};

}  // namespace Quivane
