#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// A text object handed between host and plug-in; the string services make and read them.
class QVPlugInString {
 public:
  explicit QVPlugInString(const QVString& text = QVString()) : m_text(text) {}
  virtual ~QVPlugInString() = default;

  void GetText(QVString& out) const { out = m_text; }
  void SetText(const QVString& text) { m_text = text; }

 private:
  QVString m_text;
};

}  // namespace Quivane
