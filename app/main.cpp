#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "FennivaleVersion.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/display/SystemInformation.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVSystemQueries.h"
#include "platform/posix/StructuredExceptionTranslator.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

const QVString kApplicationIdentifier(u"742DEA58-ED6B-4402-BC11-20DFC6D08040");
constexpr uint32_t kSingleInstance = 1;

}  // namespace

int main(int argc, char** argv) {
  // Xerces and the C library lose non-ASCII text under the "C" locale.
  std::setlocale(LC_ALL, "C.UTF-8");
  std::printf("%s %s\n", FENNIVALE_NAME, FENNIVALE_VERSION);
  std::fflush(stdout);
  InstallStructuredExceptionTranslator();
  SetUserLanguageProbe(&ReadUserLanguage);
  SetScreenResolutionProbe(&GetScreenResolution);
  QVNativeApplication::SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  QVNativeApplicationCallbacks callbacks;
  callbacks.quit = [](QVNativeApplication*, SNativeQuitRecord*) {};
  // Until the application object arrives there is no window to keep the program open.
  callbacks.start = [](QVNativeApplication* application, SNativeStartRecord*) {
    QVNativeApplication::RequestQuit(application);
  };
  QVNativeApplication* application =
      QVNativeApplication::Create(callbacks, kApplicationIdentifier, kSingleInstance, nullptr);
  // A launch handed over to the running instance ends here.
  if (QVNativeApplication::Run(application) != 1) return -1;
  return QVNativeApplication::GetExitCode();
}
