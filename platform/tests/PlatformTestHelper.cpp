// A second process for the platform tests: a single-instance launch, or faults on the
// user-interface thread. Built with -fnon-call-exceptions, as the program is.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/QVInterProcessFolder.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "platform/posix/StructuredExceptionTranslator.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

const QVString kIdentifier(u"742DEA58-ED6B-4402-BC11-20DFC6D08040");
constexpr uint32_t kMessageFault = kMessageApp + 10;

void PrintLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Prints what the running instance is asked for; ends when killed.
int RunInstance(std::vector<std::string> arguments) {
  QVNativeApplication::SetCommandLine(std::move(arguments));
  QVNativeApplication::SetRaiseFunction([] { PrintLine("raise"); });
  QVNativeApplicationCallbacks callbacks;
  callbacks.start = [](QVNativeApplication*, SNativeStartRecord* record) {
    std::string line = "started";
    for (const auto& file : record->GetFiles()) line += " " + QVInterProcessFolder::ToEntryName(*file);
    PrintLine(line);
  };
  callbacks.openFile = [](QVNativeApplication*, SNativeOpenFileRecord* record) {
    QVString path;
    if (record->GetPath(path)) PrintLine("open " + QVInterProcessFolder::ToEntryName(path));
  };
  QVNativeApplication* application = QVNativeApplication::Create(callbacks, kIdentifier, 1, nullptr);
  if (!application) return -1;
  QVNativeApplication::Run(application);
  return QVNativeApplication::GetExitCode();
}

volatile uintptr_t g_faultAddress = 0x10;
volatile int g_zero = 0;
volatile int g_numerator = 1;
volatile int g_deepest = -1;  // never reached: the stack ends first

// The sanitizers would report these before the hardware does; the hardware's report is
// the one under test.
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteToLowAddress() {
  *reinterpret_cast<volatile int*>(g_faultAddress) = 1;
}
__attribute__((noinline, no_sanitize("address", "undefined"))) void DivideByZero() {
  g_numerator = g_numerator / g_zero;
}
__attribute__((noinline)) void EndOfFaultingCode() {}

__attribute__((noinline, no_sanitize("address", "undefined"))) int Recurse(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  if (depth == g_deepest) return 0;
  return Recurse(depth + 1) + frame[0];
}

std::string Low32(const void* function) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08lx",
                static_cast<unsigned long>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function))));
  return text;
}

// Two faults inside a window procedure, each caught there as the framework's handlers
// catch them; then the loop goes on to a quit request.
int RunFaults() {
  InstallStructuredExceptionTranslator();
  PrintLine("code " + Low32(reinterpret_cast<const void*>(&WriteToLowAddress)) + " " +
            Low32(reinterpret_cast<const void*>(&DivideByZero)) + " " +
            Low32(reinterpret_cast<const void*>(&EndOfFaultingCode)));
  QVNativeApplicationCallbacks callbacks;
  callbacks.quit = [](QVNativeApplication*, SNativeQuitRecord*) {};
  QVNativeApplication* application = QVNativeApplication::Create(callbacks, kIdentifier, 0, nullptr);
  const NativeWindow window = QVNativeWindowTable::Register([](const SNativeMessage& message) -> int64_t {
    if (message.message != kMessageFault) return 0;
    try {
      if (message.wParam == 1) WriteToLowAddress();
      if (message.wParam == 2) DivideByZero();
      if (message.wParam == 3) QVNativeApplication::RequestQuit(QVNativeApplication::Get());
    } catch (const QVLagacySEHException& exception) {
      std::fputs(exception.what(), stdout);
      std::fflush(stdout);
    }
    return 0;
  });
  for (uint64_t kind : {1, 2, 1, 3}) QVNativeWindowTable::Post({window, kMessageFault, kind, 0});
  QVNativeApplication::Run(application);
  PrintLine("loop ended");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "instance") return RunInstance(std::vector<std::string>(argv + 2, argv + argc));
  if (mode == "faults") return RunFaults();
  if (mode == "overflow") {
    InstallStructuredExceptionTranslator();
    return Recurse(0);
  }
  if (mode == "fault-on-other-thread") {
    InstallStructuredExceptionTranslator();
    std::thread([] { WriteToLowAddress(); }).join();
    return 0;
  }
  return 2;
}
