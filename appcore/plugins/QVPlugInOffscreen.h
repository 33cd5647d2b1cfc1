#pragma once

#include <memory>

namespace Quivane {

class QVColorManagement;
class QVVOffscreen;

// A read-only image handed to a plug-in, with the colour management to read it by; the
// offscreen services read through it.
class QVPlugInOffscreen {
 public:
  QVPlugInOffscreen(std::shared_ptr<QVVOffscreen> offscreen, std::shared_ptr<QVColorManagement> colors)
      : m_offscreen(std::move(offscreen)), m_colors(std::move(colors)) {}
  virtual ~QVPlugInOffscreen() = default;

  const std::shared_ptr<QVVOffscreen>& GetOffscreen() const { return m_offscreen; }
  const std::shared_ptr<QVColorManagement>& GetColorManagement() const { return m_colors; }

 private:
  std::shared_ptr<QVVOffscreen> m_offscreen;
  std::shared_ptr<QVColorManagement> m_colors;
};

}  // namespace Quivane
