#pragma once

#include <cstdint>
#include <vector>

#include "color/QVColorManagementModule.h"

namespace Quivane {

// The module of kind 2: a float transform of the colour library over the chain of
// profiles, each with its own intent. A profile that does not open is skipped; the chain
// is built once after each addition, on the next query or conversion. When it cannot be
// built, the module is not ready and every conversion writes zeros. Results are clamped
// to the channel range.
class QVICCColorManagementModule : public QVColorManagementModule {
 public:
  QVICCColorManagementModule(int32_t outputKind, int32_t inputKind);
  ~QVICCColorManagementModule() override;

  void AddProfile(const QVString& path, int32_t intent) override;
  int32_t IsReady() override;
  void Convert(QVChannel* output, const QVChannel* input) override;

 private:
  void Begin();
  void DeleteTransform();

  int32_t m_needsBegin = 1;
  int32_t m_failed = 0;
  std::vector<void*> m_profiles;  // owned
  std::vector<uint32_t> m_intents;
  void* m_transform = nullptr;
};

}  // namespace Quivane
