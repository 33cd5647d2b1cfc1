#include "platform/posix/ClipboardFormatNames.h"

#include <mutex>
#include <vector>

namespace Quivane {

namespace {

std::mutex g_lock;
std::vector<QVString> g_names;  // index + kFirstFormat is the format number

}  // namespace

uint16_t ClipboardFormatNames::Register(const QVString& name) {
  if (name.GetLength() == 0) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  for (size_t i = 0; i < g_names.size(); ++i)
    if (QVString::IsEqual(g_names[i], name, QVString::kIgnoreCase))
      return static_cast<uint16_t>(kFirstFormat + i);
  if (g_names.size() > 0xFFFFu - kFirstFormat) return 0;
  g_names.push_back(name);
  return static_cast<uint16_t>(kFirstFormat + g_names.size() - 1);
}

uint16_t ClipboardFormatNames::Find(const QVString& name) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (size_t i = 0; i < g_names.size(); ++i)
    if (QVString::IsEqual(g_names[i], name, QVString::kIgnoreCase))
      return static_cast<uint16_t>(kFirstFormat + i);
  return 0;
}

bool ClipboardFormatNames::GetName(uint16_t format, QVString& name) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (format < kFirstFormat || format - kFirstFormat >= static_cast<int>(g_names.size())) return false;
  name = g_names[format - kFirstFormat];
  return true;
}

}  // namespace Quivane
