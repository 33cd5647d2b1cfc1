#pragma once

#include <vector>

#include "appcore/QVActionKindParameterDisplayInfo.h"

namespace Quivane {

// The description of one recordable command: how each of its parameters is shown, in the
// order the parameters were first set. Names are unique.
struct SActionCommandInfo {
  std::vector<SParameterDisplayEntry> parameters;

  // A new display record for the parameter; an entry of the same name (compared exactly)
  // takes it in place of its old one, else an entry is appended.
  void AddParameter(const QVString& name, const QVString& caption, const QVString& typeName);
};

size_t GetParameterDisplayCount(const SActionCommandInfo& info);

}  // namespace Quivane
