#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

namespace Legacy {
struct SChildProcess;
}

// A companion program started as a child process, each argument handed over whole as one
// entry of its argument vector (never through a shell), and waited for exactly once: by
// Wait or, at the latest, by the destructor. While the application window exists the wait
// keeps it painted and runs no command. User-interface thread only.
class QVProcess {
 public:
  using Arguments = std::vector<std::shared_ptr<QVString>>;
  // Flag 2: the application window is minimised while the child runs.
  static constexpr int32_t kMinimizeWindow = 2;

  // Starts folder/name; a program that does not start leaves the process record null.
  QVProcess(const QVString& folder, const QVString& name, const Arguments& arguments, int32_t flags);
  QVProcess(const QVProcess&) = delete;
  QVProcess& operator=(const QVProcess&) = delete;
  virtual ~QVProcess();

  bool IsStarted() const { return m_process != nullptr; }
  // Only the first call waits.
  void Wait();

  // Starts the program and waits for it without keeping an object: 1 when it ran, else 0.
  static int32_t Execute(const QVString& folder, const QVString& name, const Arguments& arguments,
                         int32_t flags);

 private:
  Legacy::SChildProcess* m_process = nullptr;
  uint8_t m_waited = 0;
};

}  // namespace Quivane
