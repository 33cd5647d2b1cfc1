#pragma once

// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

// A private X server for the whole run: Xvfb picks a free display and writes its number.
class XvfbEnvironment : public ::testing::Environment {
 public:
  static bool Running() { return s_running; }

  void SetUp() override {
    int pipeFds[2];
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(pipeFds) != 0) return;
    const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                          "3840x2160x24", "-nolisten",  "tcp", nullptr};
    pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
      // The server ends with the tests however they end: one left behind after a crash
      // would keep the test runner's output open and stall it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      // The read end may itself be descriptor 3: it is closed before the write end moves there.
      close(pipeFds[0]);
      dup2(pipeFds[1], 3);
      execve("/usr/bin/Xvfb", const_cast<char**>(argv), environ);
      _exit(127);
    }
    int spawned = m_pid > 0 ? 0 : -1;
    close(pipeFds[1]);
    std::string number;
    char c;
    while (spawned == 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    // The server starts over whenever its last client leaves, refusing connections for a
    // moment; a connection held for the whole run keeps it up between the tests.
    m_keepAlive = XOpenDisplay(nullptr);
    s_running = m_keepAlive != nullptr;
  }
  void TearDown() override {
    if (m_keepAlive) XCloseDisplay(m_keepAlive);
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }

 private:
  pid_t m_pid = -1;
  Display* m_keepAlive = nullptr;
  static inline bool s_running = false;
};
