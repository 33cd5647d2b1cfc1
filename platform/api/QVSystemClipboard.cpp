#include "platform/api/QVSystemClipboard.h"

#include "platform/headless/QVMemoryClipboard.h"

namespace Quivane {

namespace {

QVSystemClipboard* g_installed = nullptr;

}  // namespace

QVSystemClipboard& QVSystemClipboard::Get() {
  static QVMemoryClipboard memory;
  return g_installed ? *g_installed : memory;
}

void QVSystemClipboard::Install(QVSystemClipboard* clipboard) { g_installed = clipboard; }

}  // namespace Quivane
