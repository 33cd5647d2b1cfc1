#pragma once

#include <signal.h>

#include <cstdint>

#include "platform/posix/QVLagacySEHException.h"

namespace Quivane::Legacy {

// Throws the fault as a QVLagacySEHException; the code is the record's.
[[noreturn]] void TranslateStructuredException(uint32_t code, const SFaultRecord& record);

// Makes the calling thread (the user-interface thread) turn hardware faults (SIGSEGV,
// SIGFPE, SIGBUS, SIGILL) into QVLagacySEHException thrown at the faulting instruction.
// The handler runs on an alternate stack of the thread's own. Code that is to catch such
// an exception, and every function between it and the fault, must be compiled with
// -fnon-call-exceptions. A fault on another thread, or a signal sent by a process, keeps
// its default action. A stack overflow cannot be thrown from the exhausted stack: its text
// goes to standard error and the process aborts. Installing twice on a thread is harmless.
void InstallStructuredExceptionTranslator();

// The fault a signal reports: the code by signal and cause, the faulting instruction from
// the interrupted context, and for an access violation the write flag and the address.
SFaultRecord DescribeFault(int signal, const siginfo_t& info, const void* context);

}  // namespace Quivane::Legacy
