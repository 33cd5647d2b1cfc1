#include "color/QVSystemColorManagementModule.h"

#include <array>

#include "foundation/services/ColorProfiles.h"

namespace Quivane {

QVSystemColorManagementModule::QVSystemColorManagementModule(int32_t outputKind, int32_t inputKind)
    : QVColorManagementModule(outputKind, inputKind) {}

QVSystemColorManagementModule::~QVSystemColorManagementModule() = default;

void QVSystemColorManagementModule::AddProfile(const QVString& path, int32_t intent) {
  m_transform.reset();
  m_paths.push_back(path);
  m_intents.push_back(intent);
}

int32_t QVSystemColorManagementModule::IsReady() {
  BuildTransform();
  return m_transform ? 1 : 0;
}

void QVSystemColorManagementModule::Convert(QVChannel* output, const QVChannel* input) {
  BuildTransform();
  if (!m_transform) return;
  std::array<uint16_t, 4> in{};
  // Yxy has no colour type of its own in the system transforms: it passes zeros.
  if (GetInputKind() != kColorSpaceYxy)
    for (int32_t i = 0; i < ChannelCount(GetInputKind()); ++i) in[i] = input[i].Get16();
  std::array<uint16_t, 4> out{};
  m_transform->TranslateOneColor(out, in);
  if (GetOutputKind() != kColorSpaceRGB && GetOutputKind() != kColorSpaceCMYK) return;
  for (int32_t i = 0; i < ChannelCount(GetOutputKind()); ++i) output[i].Set16(out[i]);
}

void QVSystemColorManagementModule::BuildTransform() {
  if (m_transform || m_paths.empty()) return;
  m_transform = QVProfileTransform::Create(m_paths, m_intents, GetOutputKind(), GetInputKind());
}

}  // namespace Quivane
