#include "platform/posix/ChildProcess.h"

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "foundation/QVData.h"
#include "foundation/QVTextEncoding.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeWindowTable.h"

extern char** environ;

namespace Quivane::Legacy {
namespace {

constexpr const char* kNoDocumentsSwitch = "8EC3836A-E062-409B-B99E-8D6B8295B2EA";
constexpr const char* kStayBehindSwitch = "3062CC6E-DA88-4749-B91B-8EDA6BDAF78F";

std::string Utf8(const QVString& text) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, text);
  return {reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize())};
}

// The child in a process group of its own, so a terminal's signals meant for the program
// do not reach it. search: look the program up in PATH.
pid_t Spawn(const std::vector<std::string>& argv, bool search) {
  std::vector<char*> pointers;
  for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int error = search ? posix_spawnp(&pid, pointers[0], nullptr, &attributes, pointers.data(), environ)
                           : posix_spawn(&pid, pointers[0], nullptr, &attributes, pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

// Collects a child nobody waits for, so it leaves no zombie behind.
void ReapLater(pid_t pid) {
  if (pid <= 0) return;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

std::vector<std::string> CommandLine(const QVString& folder, const QVString& name,
                                     const QVChildArguments& arguments) {
  std::string path = Utf8(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  std::vector<std::string> argv{path + Utf8(name)};
  for (const auto& argument : arguments)
    if (argument) argv.push_back(Utf8(*argument));
  return argv;
}

// Keeps the windows drawn until the descriptor turns readable: paints are dispatched, every
// other message is dropped.
void ServePaintsUntilReadable(int fd) {
  std::shared_ptr<QVMessageQueue> queue = QVMessageQueue::ForCurrentThread();
  QVWindowBackEnd* backEnd = QVWindowBackEnd::Get();
  const int displayFd = backEnd != nullptr ? backEnd->GetEventFd() : -1;
  for (;;) {
    SNativeMessage message;
    while (queue->Peek(message, {}, true))
      if (message.message == kMessagePaint) QVNativeWindowTable::Dispatch(message);
    pollfd fds[2] = {{fd, POLLIN, 0}, {displayFd, POLLIN, 0}};
    if (poll(fds, displayFd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
  }
}

void WaitForPidfd(int fd) {
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

SChildProcess* Start(const std::vector<std::string>& argv, int32_t options) {
  const pid_t pid = Spawn(argv, false);
  if (pid < 0) return nullptr;
  auto* child = new SChildProcess;
  child->options = options;
  child->pid = pid;
  child->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  return child;
}

}  // namespace

SChildProcess* StartChildProcess(const QVString& folder, const QVString& name,
                                 const QVChildArguments& arguments, int32_t options) {
  SChildProcess* child = Start(CommandLine(folder, name, arguments), options);
  if (child == nullptr) return nullptr;
  SNativeWindow* window = GetApplicationWindowRecord();
  if ((options & kChildMinimizeWindow) != 0 && window != nullptr) {
    NativeWindowMinimize(window);
    child->mainWindowMinimized = 1;
  }
  return child;
}

void WaitChildProcess(SChildProcess* child) {
  if (child == nullptr || child->waited != 0 || child->pid < 0) return;
  child->waited = 1;
  SNativeWindow* window = GetApplicationWindowRecord();
  if (child->pidfd >= 0) {
    if (window != nullptr) {
      ServePaintsUntilReadable(child->pidfd);
    } else {
      WaitForPidfd(child->pidfd);
    }
  }
  int status = 0;
  while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (child->mainWindowMinimized != 0 && window != nullptr) NativeWindowRestore(window);
}

void ReleaseChildProcess(SChildProcess* child) {
  if (child == nullptr) return;
  WaitChildProcess(child);
  if (child->pidfd >= 0) close(child->pidfd);
  delete child;
}

int32_t RunChildProcess(const QVString& folder, const QVString& name, const QVChildArguments& arguments,
                        int32_t options) {
  std::vector<std::string> argv = CommandLine(folder, name, arguments);
  if ((options & kChildThroughShell) != 0) {
    argv.insert(argv.begin(), "xdg-open");
    argv.resize(2);  // the opener takes one path
    ReapLater(Spawn(argv, true));
    return 1;
  }
  SChildProcess* child = Start(argv, options);
  if (child == nullptr) return 0;
  SNativeWindow* window = GetApplicationWindowRecord();
  if ((options & kChildMinimizeWindow) != 0 && window != nullptr) {
    NativeWindowMinimize(window);
    child->mainWindowMinimized = 1;
  }
  ReleaseChildProcess(child);
  return 1;
}

void ShellOpen(const QVString& path) { ReapLater(Spawn({"xdg-open", Utf8(path)}, true)); }

void ShellOpenWithStartFlags(const QVString& path, int32_t mode) {
  std::vector<std::string> argv{Utf8(path), kNoDocumentsSwitch};
  if (mode == 2) argv.emplace_back(kStayBehindSwitch);
  struct stat info {};
  const bool program =
      stat(argv[0].c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(argv[0].c_str(), X_OK) == 0;
  if (!program) return ShellOpen(path);
  ReapLater(Spawn(argv, false));
}

}  // namespace Quivane::Legacy
