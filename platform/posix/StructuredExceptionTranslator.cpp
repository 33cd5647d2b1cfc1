#include "platform/posix/StructuredExceptionTranslator.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Quivane::Legacy {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGFPE, SIGBUS, SIGILL};
// Room for the handler and the formatter on the alternate stack.
constexpr size_t kAlternateStackSize = 64 * 1024;
// A fault this far below the lowest usable stack address still counts as an overflow:
// a large frame can jump over the guard.
constexpr uintptr_t kOverflowReach = 1024 * 1024;

thread_local bool t_translating = false;
thread_local uintptr_t t_stackLow = 0;

uint64_t InstructionAddress(const void* context) {
  const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<uint64_t>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return user->uc_mcontext.pc;
#else
  (void)user;
  return 0;
#endif
}

// Whether the access that faulted was a write; only the page-fault error code knows.
bool IsWriteAccess(const void* context) {
#if defined(__x86_64__)
  const auto* user = static_cast<const ucontext_t*>(context);
  return (user->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
  (void)context;
  return false;
#endif
}

uint32_t CodeOf(int signal, int cause) {
  switch (signal) {
    case SIGFPE:
      switch (cause) {
        case FPE_INTDIV:
          return FaultCode::kIntDivideByZero;
        case FPE_INTOVF:
          return FaultCode::kIntOverflow;
        case FPE_FLTDIV:
          return FaultCode::kFloatDivideByZero;
        case FPE_FLTOVF:
          return FaultCode::kFloatOverflow;
        case FPE_FLTUND:
          return FaultCode::kFloatUnderflow;
        case FPE_FLTRES:
          return FaultCode::kFloatInexactResult;
        case FPE_FLTSUB:
          return FaultCode::kArrayBoundsExceeded;
        default:
          return FaultCode::kFloatInvalidOperation;
      }
    case SIGBUS:
      return cause == BUS_ADRALN ? FaultCode::kDatatypeMisalignment : FaultCode::kInPageError;
    case SIGILL:
      return cause == ILL_PRVOPC ? FaultCode::kPrivilegedInstruction : FaultCode::kIllegalInstruction;
    default:
      return FaultCode::kAccessViolation;
  }
}

bool IsStackOverflow(const SFaultRecord& record) {
  if (record.code != FaultCode::kAccessViolation || t_stackLow == 0) return false;
  const uintptr_t accessed = static_cast<uintptr_t>(record.parameters[1]);
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return accessed < t_stackLow + page && accessed + kOverflowReach >= t_stackLow;
}

[[noreturn]] void ReportAndAbort(const SFaultRecord& record) {
  char text[256];
  QVLagacySEHException::Format(text, sizeof(text), record);
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
  std::abort();
}

// Gives the fault back to the system: the default action ends the process, by the same
// instruction faulting again or, for a signal sent by a process, by sending it again.
void ResumeDefault(int signal, const siginfo_t* info) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  if (info->si_code <= 0) raise(signal);
}

void HandleFault(int signal, siginfo_t* info, void* context) {
  // Only a fault of the translating thread's own code may unwind into that code.
  if (!t_translating || info->si_code <= 0) {
    ResumeDefault(signal, info);
    return;
  }
  SFaultRecord record = DescribeFault(signal, *info, context);
  if (IsStackOverflow(record)) {
    record.code = FaultCode::kStackOverflow;
    ReportAndAbort(record);
  }
  TranslateStructuredException(record.code, record);
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_sigaction = &HandleFault;
  // The handler leaves by throwing, so the signal must not stay blocked behind it.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal : kFaultSignals) sigaction(signal, &action, nullptr);
}

uintptr_t LowestStackAddress() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &base, &size) == 0;
  pthread_attr_destroy(&attributes);
  return known ? reinterpret_cast<uintptr_t>(base) : 0;
}

}  // namespace

void TranslateStructuredException(uint32_t code, const SFaultRecord& record) {
  SFaultRecord copy = record;
  copy.code = code;
  throw QVLagacySEHException(copy);
}

SFaultRecord DescribeFault(int signal, const siginfo_t& info, const void* context) {
  SFaultRecord record;
  record.code = CodeOf(signal, info.si_code);
  record.address = context ? InstructionAddress(context) : reinterpret_cast<uintptr_t>(info.si_addr);
  if (record.code == FaultCode::kAccessViolation) {
    record.parameterCount = 2;
    record.parameters[0] = context && IsWriteAccess(context) ? 1 : 0;
    record.parameters[1] = reinterpret_cast<uintptr_t>(info.si_addr);
  }
  return record;
}

void InstallStructuredExceptionTranslator() {
  if (t_translating) return;
  // The stack stays with the thread for its whole life: a fault may come at any time.
  void* stack =
      mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack == MAP_FAILED) return;
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = kAlternateStackSize;
  if (sigaltstack(&alternate, nullptr) != 0) {
    munmap(stack, kAlternateStackSize);
    return;
  }
  t_stackLow = LowestStackAddress();
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  t_translating = true;
}

}  // namespace Quivane::Legacy
