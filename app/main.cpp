#include <clocale>
#include <cstdio>

#include "FennivaleVersion.h"

int main() {
  // Xerces and the C library lose non-ASCII text under the "C" locale.
  std::setlocale(LC_ALL, "C.UTF-8");
  std::printf("%s %s\n", FENNIVALE_NAME, FENNIVALE_VERSION);
  return 0;
}
