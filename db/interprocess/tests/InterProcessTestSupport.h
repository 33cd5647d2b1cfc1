#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/tests/ReadLineFrom.h"

namespace Quivane::Testing {

// Every test works in a private folder of its own, never the user's real one.
class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-interprocess-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    setenv("QV_INTERPROCESS_DIR", m_folder.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QV_INTERPROCESS_DIR");
    std::filesystem::remove_all(m_folder);
  }
  std::string m_folder;
};

// The helper program run as a second process, driven line by line through pipes with
// bounded waits.
class ChildHelper {
 public:
  ChildHelper() {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      close(toChild[1]);
      close(fromChild[0]);
      execl(QV_INTERPROCESS_HELPER, QV_INTERPROCESS_HELPER, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    m_input = toChild[1];
    m_output = fromChild[0];
  }
  ~ChildHelper() {
    Kill();
    close(m_input);
    close(m_output);
  }
  ChildHelper(const ChildHelper&) = delete;
  ChildHelper& operator=(const ChildHelper&) = delete;

  // Sends a command and returns its answer line ("" when none came within the wait).
  std::string Command(const std::string& line, std::chrono::milliseconds wait = std::chrono::seconds(15)) {
    const std::string text = line + "\n";
    if (write(m_input, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "";
    return ReadLine(wait);
  }

  std::string ReadLine(std::chrono::milliseconds wait) { return ReadLineFrom(m_output, m_buffer, wait); }

  // Ends the helper with SIGKILL, as a crash would, and reaps it.
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_input = -1;
  int m_output = -1;
  std::string m_buffer;
};

}  // namespace Quivane::Testing
