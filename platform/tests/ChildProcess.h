#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/tests/ReadLineFrom.h"

namespace Quivane::Testing {

// The platform test helper run as a child process with arguments, its standard output and
// error read line by line with bounded waits. The bounds only keep a broken run from
// hanging; no result depends on them.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& arguments, const std::string& folder = {}) {
    int output[2];
    int errors[2];
    if (pipe(output) != 0 || pipe(errors) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(output[1], STDOUT_FILENO);
      dup2(errors[1], STDERR_FILENO);
      if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(QV_PLATFORM_HELPER)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(QV_PLATFORM_HELPER, argv.data());
      _exit(127);
    }
    close(output[1]);
    close(errors[1]);
    m_output = output[0];
    m_errors = errors[0];
  }
  ~ChildProcess() {
    Kill();
    close(m_output);
    close(m_errors);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output, "" when none came within the wait.
  std::string ReadLine(std::chrono::milliseconds wait = std::chrono::seconds(30)) {
    return ReadLineFrom(m_output, m_outputBuffer, wait);
  }
  std::string ReadErrorLine(std::chrono::milliseconds wait = std::chrono::seconds(30)) {
    return ReadLineFrom(m_errors, m_errorBuffer, wait);
  }

  // The wait status once the child has ended; -1 when it did not end within the wait.
  int Wait(std::chrono::milliseconds wait = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (m_pid > 0) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return status;
      }
      if (std::chrono::steady_clock::now() > deadline) return -1;
      usleep(10000);
    }
    return -1;
  }

  // Ends the child with SIGKILL, as a crash would, and reaps it.
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_output = -1;
  int m_errors = -1;
  std::string m_outputBuffer;
  std::string m_errorBuffer;
};

}  // namespace Quivane::Testing
