#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane::Legacy {

// Options of a child start.
constexpr int32_t kChildThroughShell = 1;    // hand the path to the desktop's opener, do not wait
constexpr int32_t kChildMinimizeWindow = 2;  // minimise the application window while it runs
constexpr int32_t kChildElevated = 4;        // no elevation here: started as any other child

// A started companion program, waited for once.
struct SChildProcess {
  int32_t options = 0;
  int32_t waited = 0;
  int32_t mainWindowMinimized = 0;
  pid_t pid = -1;
  int pidfd = -1;  // readable once the child has ended
};

using QVChildArguments = std::vector<std::shared_ptr<QVString>>;

// Starts folder/name with each present argument as one whole argument of its own, so blanks
// and switch-like texts stay inside it. Null when the program does not start.
SChildProcess* StartChildProcess(const QVString& folder, const QVString& name,
                                 const QVChildArguments& arguments, int32_t options);
// Waits once for the child to end. With an application window the wait keeps its windows
// painted and drops every other message; it sleeps in poll, not spinning.
void WaitChildProcess(SChildProcess* child);
// Waits unless done, then frees the record.
void ReleaseChildProcess(SChildProcess* child);
// Starts the program and, unless it goes through the shell, waits for it: 1 when it was
// started (and has ended), 0 otherwise.
int32_t RunChildProcess(const QVString& folder, const QVString& name, const QVChildArguments& arguments,
                        int32_t options);

// Hands the path to the desktop's opener ("xdg-open") without waiting; the result is not
// examined.
void ShellOpen(const QVString& path);
// Starts a companion program with the start-up switches: the first alone, and with mode 2 the
// second after it. A path that is no program goes to the opener, which takes no switches.
void ShellOpenWithStartFlags(const QVString& path, int32_t mode);

}  // namespace Quivane::Legacy
