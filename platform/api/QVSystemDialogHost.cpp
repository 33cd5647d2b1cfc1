#include "platform/api/QVSystemDialogHost.h"

#include <atomic>

namespace Quivane {

namespace {

std::atomic<QVSystemDialogHost*> g_host{nullptr};

}  // namespace

void QVSystemDialogHost::Install(QVSystemDialogHost* host) { g_host.store(host); }

QVSystemDialogHost* QVSystemDialogHost::Get() { return g_host.load(); }

}  // namespace Quivane
