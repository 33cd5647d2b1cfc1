#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVInterProcessFolder;

// The one running instance of an application identifier among the processes of a user.
// The first instance holds the lock "<identifier>.lock" in the user's private folder for
// its whole life and listens on "<identifier>.sock"; a later launch hands its command line
// over through that socket and ends.
//
// A hand-over is one connection carrying frames: one byte of kind, the payload's length as
// four bytes (least significant first), then the payload. Kind 1 is a path to open (UTF-8,
// at most 65,536 units, made absolute by the sender), kind 2 asks the running instance to
// come to the front (no payload). Paths come last argument first, the raise request after
// them. Only a peer of the same user is heard or sent to.
class QVSingleInstance {
 public:
  // A request the running instance received, in the order sent.
  struct SRequest {
    enum Kind { kOpenPath = 1, kRaise = 2 };
    Kind kind = kOpenPath;
    std::string path;  // kOpenPath: the path as sent
  };
  // Told, on the listener's thread, that requests are waiting in Take.
  using Notify = std::function<void()>;

  static constexpr size_t kMaximumPathUnits = 65536;
  static constexpr char kQuietLaunchIdentifier[] = "8EC3836A-E062-409B-B99E-8D6B8295B2EA";
  static constexpr char kBackgroundIdentifier[] = "3062CC6E-DA88-4749-B91B-8EDA6BDAF78F";

  // The instance when this process is the first of the identifier. Otherwise the command
  // line goes to the running instance and the result is null. Without arguments the lock
  // is asked for again after each of the waits (2, 4 and 8 s by default), so a launch just
  // after the first instance ended still starts. Null too when the private folder is refused.
  static std::unique_ptr<QVSingleInstance> Start(const std::string& identifier,
                                                 const std::vector<std::string>& arguments,
                                                 const std::vector<std::chrono::milliseconds>& retryWaits = {
                                                     std::chrono::seconds(2), std::chrono::seconds(4),
                                                     std::chrono::seconds(8)});

  ~QVSingleInstance();
  QVSingleInstance(const QVSingleInstance&) = delete;
  QVSingleInstance& operator=(const QVSingleInstance&) = delete;

  // Starts serving hand-overs; the notification may come on another thread.
  void Listen(Notify notify);
  // The oldest waiting request; false when none waits.
  bool Take(SRequest& request);

  // The frames a launch with these arguments sends, made absolute against the folder.
  static std::vector<SRequest> RequestsOf(const std::vector<std::string>& arguments,
                                          const std::string& folder);

 private:
  QVSingleInstance(std::unique_ptr<QVInterProcessFolder> folder, std::string identifier, int lock);
  static void HandOver(const QVInterProcessFolder& folder, const std::string& socketEntry,
                       const std::vector<std::string>& arguments);
  void Serve();
  void Receive(int connection);

  std::unique_ptr<QVInterProcessFolder> m_folder;
  std::string m_socketEntry;
  int m_lock = -1;
  int m_listener = -1;
  int m_wakeRead = -1;
  int m_wakeWrite = -1;
  Notify m_notify;
  std::mutex m_mutex;
  std::deque<SRequest> m_requests;
  std::thread m_thread;
};

}  // namespace Quivane
