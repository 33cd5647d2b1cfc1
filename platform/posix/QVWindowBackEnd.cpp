#include "platform/api/QVWindowBackEnd.h"

#include <cstdlib>
#include <cstring>

#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/x11/QVX11BackEnd.h"

namespace Quivane::Legacy {

namespace {

std::unique_ptr<QVWindowBackEnd>& Current() {
  static std::unique_ptr<QVWindowBackEnd> current;
  return current;
}

std::unique_ptr<QVWindowBackEnd> Choose() {
  const char* chosen = std::getenv("QV_PLATFORM");
  bool x11 = chosen ? std::strcmp(chosen, "x11") == 0 : std::getenv("DISPLAY") != nullptr;
  if (x11) return QVX11BackEnd::Open(nullptr);
  return std::make_unique<QVHeadlessBackEnd>();
}

}  // namespace

QVWindowBackEnd* QVWindowBackEnd::Get() {
  if (!Current()) Current() = Choose();
  return Current().get();
}

void QVWindowBackEnd::Install(std::unique_ptr<QVWindowBackEnd> backEnd) { Current() = std::move(backEnd); }

}  // namespace Quivane::Legacy
