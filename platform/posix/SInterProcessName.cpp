#include "platform/posix/SInterProcessName.h"

#include <memory>
#include <mutex>

#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

namespace {

std::mutex g_nameMutex;
std::unique_ptr<SInterProcessName> g_name;

}  // namespace

void CreateInterProcessName(const QVString& first, const QVString& second) {
  std::lock_guard<std::mutex> guard(g_nameMutex);
  if (g_name) return;
  auto record = std::make_unique<SInterProcessName>();
  record->first = first;
  record->second = second;
  QVString joined;
  QVString::Format(joined, QVString("%s-%s"), first, second);
  QVTextEncoding::ToUTF8(record->joined, joined);
  const uint8_t terminator = 0;
  record->joined.Append(&terminator, 1);
  g_name = std::move(record);
}

void DestroyInterProcessName() {
  std::lock_guard<std::mutex> guard(g_nameMutex);
  g_name.reset();
}

void RequireInterProcessName() {
  std::lock_guard<std::mutex> guard(g_nameMutex);
  if (!g_name) ThrowQVException(1);
}

SInterProcessName GetInterProcessName() {
  std::lock_guard<std::mutex> guard(g_nameMutex);
  if (!g_name) ThrowQVException(1);
  return *g_name;
}

}  // namespace Quivane
