#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "appcore/records/QVResourceLookup.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {

// A resource's strings and command table in memory. Command references resolve through
// the identifier registry, as a resource file's do, and every resolution is counted.
class FakeResourceLookup : public QVResourceLookup {
 public:
  void GetString(QVString& out, uint32_t resourceId) override {
    const auto found = strings.find(resourceId);
    if (found == strings.end()) ThrowQVException(2);
    out = found->second;
  }

  uint32_t GetCommandID(uint32_t reference) override {
    ++commandLookups;
    if (reference == 0 || reference > commands.size()) return 0;
    const auto& [owner, name] = commands[reference - 1];
    return static_cast<uint32_t>(AssignIdentifier(owner.c_str(), name.c_str(), 1, 0));
  }

  std::map<uint32_t, QVString> strings;
  std::vector<std::pair<std::string, std::string>> commands;  // reference r is commands[r - 1]
  int commandLookups = 0;
};

}  // namespace Quivane
