#pragma once

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVInterProcessLock;

// The running programs of the suite for one user: a list of registered names kept in the
// user's private folder under a list lock, through which a program tells the others that
// something changed or asks whether another one runs. A program that ends in any way
// stops answering at once (its endpoint's socket closes with it) and so counts as gone.
class QVInstanceRegistry {
 public:
  using MessageSignal = boost::signals2::signal<void(const QVString&)>;

  // Creates this process's message endpoint under the own name, then the registry,
  // which registers the name. Failures are swallowed: the program then runs unregistered.
  static void CreateInstanceRegistry(const QVString& ownName);
  static void DestroyInstanceRegistry();

  // These throw QVException 1 when the registry does not exist.
  static void Broadcast(const QVString& message);
  static bool IsAnotherInstanceRunning();
  static boost::signals2::connection Subscribe(const MessageSignal::slot_type& handler,
                                               const QVString& messageName);

  QVInstanceRegistry(const QVInstanceRegistry&) = delete;
  QVInstanceRegistry& operator=(const QVInstanceRegistry&) = delete;
  ~QVInstanceRegistry();

 private:
  explicit QVInstanceRegistry(const QVString& ownName);
  static QVInstanceRegistry& GetInstance();

  void Register();
  void UpdateList();
  std::vector<std::string> ReadList() const;
  void WriteList(const std::vector<std::string>& entries) const;
  void Unregister();
  void Dispatch(const QVString& message);

  std::shared_ptr<QVInterProcessLock> m_listLock;
  std::string m_ownName;
  std::string m_listEntry;
  std::mutex m_subscriptionMutex;
  std::unordered_map<QVString, std::shared_ptr<MessageSignal>> m_subscriptions;
};

}  // namespace Quivane
