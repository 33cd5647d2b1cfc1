#pragma once

#include <memory>

#include "platform/api/QVWindowBackEnd.h"
#include "platform/headless/QVHeadlessBackEnd.h"

// Installs a new headless window back end and returns it; it lives until the next Install.
inline Quivane::Legacy::QVHeadlessBackEnd* InstallHeadlessBackEnd() {
  auto backEnd = std::make_unique<Quivane::Legacy::QVHeadlessBackEnd>();
  Quivane::Legacy::QVHeadlessBackEnd* installed = backEnd.get();
  Quivane::Legacy::QVWindowBackEnd::Install(std::move(backEnd));
  return installed;
}
