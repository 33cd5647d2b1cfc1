#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/QVData.h"
#include "platform/api/QVDropData.h"

namespace Quivane::Legacy {

// The data another program offers in a drag, as a drop target reads it: the offered
// selection targets, read on demand through `read` (false when the source gives nothing).
class X11DropOffer : public QVDropData {
 public:
  using Reader = std::function<bool(const std::string& target, QVData& bytes)>;

  X11DropOffer(std::vector<std::string> targets, Reader read);

  bool HasKind(int32_t kind) override;
  void GetKinds(std::vector<int32_t>& kinds) override;
  void ReadFilePaths(std::vector<QVString>& paths) override;
  void ReadPrivateData(std::vector<uint8_t>& bytes, int32_t kind) override;

  bool Offers(uint16_t format) const;

 private:
  // The block of a format in its clipboard layout; false when it cannot be had.
  bool ReadBlock(uint16_t format, QVData& block);

  std::vector<std::string> m_targets;
  std::vector<uint16_t> m_formats;  // of the targets that name one, in offer order
  Reader m_read;
};

}  // namespace Quivane::Legacy
