#pragma once

#include <memory>
#include <vector>

#include "color/QVColorManagementModule.h"

namespace Quivane {

class QVProfileTransform;

// The module of kind 1: the system's profile transforms. The transform is built over all
// profiles added on the first query or conversion after an addition, and only RGB and
// CMYK outputs are written; without a transform (a profile that does not open, a chain
// that cannot be built) a conversion leaves the output as it was.
class QVSystemColorManagementModule : public QVColorManagementModule {
 public:
  QVSystemColorManagementModule(int32_t outputKind, int32_t inputKind);
  ~QVSystemColorManagementModule() override;

  void AddProfile(const QVString& path, int32_t intent) override;
  int32_t IsReady() override;
  void Convert(QVChannel* output, const QVChannel* input) override;

 private:
  void BuildTransform();

  std::unique_ptr<QVProfileTransform> m_transform;
  std::vector<QVString> m_paths;
  std::vector<int32_t> m_intents;
};

}  // namespace Quivane
