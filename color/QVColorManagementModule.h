#pragma once

#include <cstdint>

#include "foundation/QVString.h"
#include "raster/QVChannel.h"

namespace Quivane {

// Converts single colours from one colour space to another through a chain of ICC
// profiles, added source first. Colour space kinds: 1 gray, 2 RGB, 3 Lab, 4 XYZ, 5 Yxy,
// 6 CMYK; rendering intents 1 perceptual, 2 saturation, 3 relative and 4 absolute
// colorimetric. Colours travel as channels whose top 16 bits carry the value: one for
// gray, four for CMYK, three for the other kinds.
class QVColorManagementModule {
 public:
  QVColorManagementModule(int32_t outputKind, int32_t inputKind)
      : m_outputKind(outputKind), m_inputKind(inputKind) {}
  virtual ~QVColorManagementModule() = default;
  QVColorManagementModule(const QVColorManagementModule&) = delete;
  QVColorManagementModule& operator=(const QVColorManagementModule&) = delete;

  virtual void AddProfile(const QVString& path, int32_t intent) = 0;
  // 1 when the chain added so far converts, else 0.
  virtual int32_t IsReady() = 0;
  // Reads the input kind's channels of `input` and writes the output kind's channels of
  // `output`; the two arrays are distinct.
  virtual void Convert(QVChannel* output, const QVChannel* input) = 0;

  int32_t GetOutputKind() const { return m_outputKind; }
  int32_t GetInputKind() const { return m_inputKind; }

  // Channels a colour of the kind has: 1 gray, 4 CMYK, 3 for Lab, XYZ, Yxy and RGB.
  static int32_t ChannelCount(int32_t kind) { return kind == 1 ? 1 : kind == 6 ? 4 : 3; }

 private:
  const int32_t m_outputKind;
  const int32_t m_inputKind;
};

}  // namespace Quivane
