#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/QVDragLoop.h"
#include "platform/api/QVDropData.h"

namespace Quivane::Legacy {

// The data of the program's own drag as its own windows read it when it is dropped on
// them: every dragged kind, also those that never leave the program, straight from the
// drag source. Built-in kinds come as their clipboard blocks, private kinds as their bytes.
class QVProgramDropData : public QVDropData {
 public:
  QVProgramDropData(std::vector<int32_t> kinds, const SDragLoopCallbacks& callbacks);

  bool HasKind(int32_t kind) override;
  void GetKinds(std::vector<int32_t>& kinds) override;
  void ReadFilePaths(std::vector<QVString>& paths) override;
  void ReadPrivateData(std::vector<uint8_t>& bytes, int32_t kind) override;

 private:
  std::vector<int32_t> m_kinds;
  const SDragLoopCallbacks& m_callbacks;
};

}  // namespace Quivane::Legacy
