#include "gui/application/QVModalBracket.h"

#include "gui/window/QVWindowRegistry.h"

namespace Quivane {

namespace {

int32_t g_level = 0;

}  // namespace

QVModalBracket::QVModalBracket() {
  if (g_level++ != 0) return;
  QVWindowRegistry::UpdateEnabledState();
  QVWindowRegistry::IncrementModalCounter();
}

QVModalBracket::~QVModalBracket() {
  if (--g_level != 0) return;
  QVWindowRegistry::UpdateEnabledState();
  QVWindowRegistry::DecrementModalCounter();
}

int32_t QVModalBracket::GetLevel() { return g_level; }

bool IsModalBracketActive() { return g_level > 0; }

}  // namespace Quivane
