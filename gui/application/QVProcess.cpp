#include "gui/application/QVProcess.h"

#include "platform/posix/ChildProcess.h"

namespace Quivane {

namespace {

// Only the options a program start may ask for: no shell, no elevation.
int32_t ChildOptions(int32_t flags) { return flags & QVProcess::kMinimizeWindow; }

}  // namespace

QVProcess::QVProcess(const QVString& folder, const QVString& name, const Arguments& arguments, int32_t flags)
    : m_process(Legacy::StartChildProcess(folder, name, arguments, ChildOptions(flags))) {}

QVProcess::~QVProcess() {
  try {
    Wait();
  } catch (...) {
    // A child is never left unwaited, and nothing may leave a destructor.
  }
  try {
    Legacy::ReleaseChildProcess(m_process);
  } catch (...) {
    // The same.
  }
}

void QVProcess::Wait() {
  if (m_waited != 0) return;
  m_waited = 1;
  Legacy::WaitChildProcess(m_process);
}

int32_t QVProcess::Execute(const QVString& folder, const QVString& name, const Arguments& arguments,
                           int32_t flags) {
  return Legacy::RunChildProcess(folder, name, arguments, ChildOptions(flags));
}

}  // namespace Quivane
