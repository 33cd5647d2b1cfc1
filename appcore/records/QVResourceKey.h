#pragma once

#include <cstdint>
#include <memory>

#include "appcore/records/QVResourceLookup.h"

namespace Quivane {

// A command given either as a number or as a reference into a resource file, turned into
// its number the first time it is asked for. Resolving drops the resource, so a key that
// has been read once no longer keeps the file's resource alive.
class QVResourceKey {
 public:
  QVResourceKey() = default;
  virtual ~QVResourceKey() = default;

  void SetID(uint32_t commandId);
  void SetReference(uint32_t reference, std::shared_ptr<QVResourceLookup> resource);
  // Resolves a pending reference once; afterwards the key holds only the number.
  uint32_t GetID();

 private:
  std::shared_ptr<QVResourceLookup> m_resource;
  uint32_t m_reference = 0;
  uint32_t m_id = 0;
};

}  // namespace Quivane
