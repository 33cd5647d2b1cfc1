#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "foundation/QVString.h"

namespace Quivane {

class QVInterProcessFolder;

// The message endpoint of this process: a Unix-domain socket "<own name>-<user key>.sock"
// in the user's private folder through which other processes of the same user hand it
// short texts. Connections from another user are refused (peer credentials), and a
// receiver that is not the same user is never sent to. Received texts go to the handler
// on the endpoint's own thread; the sender waits until the handler has returned.
class QVInterProcessMessenger {
 public:
  using TextHandler = std::function<void(const QVString&)>;

  // Creates the naming record (own name, user key) and the endpoint, once. Throws
  // QVException 2 when the private folder is refused or another live process already
  // owns the name.
  static void Create(const QVString& ownName);
  static void Destroy();

  // Sends a text to the endpoint of the name (a registered program name): 1 when it was
  // received and answered non-zero, 0 when there is no such endpoint, it is another
  // user's, it does not answer within the time-out, or the text is longer than 65,536
  // UTF-8 units (the receiver drops such a text too). Throws QVException 1 before the
  // naming record exists.
  static int Send(const QVString& targetName, const QVString& text, std::chrono::milliseconds timeout);

  // Sets (replaces, or clears with an empty function) the handler of received texts.
  // Throws QVException 1 before the naming record exists.
  static void SetTextHandler(TextHandler handler);

  QVInterProcessMessenger(const QVInterProcessMessenger&) = delete;
  QVInterProcessMessenger& operator=(const QVInterProcessMessenger&) = delete;
  ~QVInterProcessMessenger();

 private:
  explicit QVInterProcessMessenger(const std::string& entry);
  void Listen();
  void Serve(int connection);

  std::unique_ptr<QVInterProcessFolder> m_folder;
  std::string m_socketEntry;
  int m_ownerLock = -1;
  int m_listener = -1;
  int m_wakeRead = -1;
  int m_wakeWrite = -1;
  std::thread m_thread;
};

// The names by which the rest of the program reaches the endpoint.
int SendInterProcessText(const QVString& targetName, const QVString& text, std::chrono::milliseconds timeout);
void SetInterProcessTextHandler(QVInterProcessMessenger::TextHandler handler);

}  // namespace Quivane
