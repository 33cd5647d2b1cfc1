#include "raster/draw/MnemonicLabel.h"

#include <string>

namespace Quivane {

char16_t GetMnemonicKey(char16_t unit) {
  if (unit >= u'a' && unit <= u'z') return static_cast<char16_t>(unit - u'a' + u'A');
  if (unit >= 0xFF41 && unit <= 0xFF5A) return static_cast<char16_t>(unit - 0xFF41 + 0xFF21);
  return unit;
}

void MakeMnemonicLabel(QVString& out, const QVString& text, bool ellipsis, char16_t key) {
  std::u16string label;
  if (key == 0) {
    label = text.View();
  } else {
    bool marked = false;
    for (char16_t unit : text.View()) {
      if (unit == u'&') {
        label += u"&&";
        continue;
      }
      if (!marked && GetMnemonicKey(unit) == GetMnemonicKey(key)) {
        label += u'&';
        marked = true;
      }
      label += unit;
    }
    if (!marked) label += std::u16string(u"(&") + key + u")";
  }
  if (ellipsis) label += u"...";
  out = QVString(label.data(), static_cast<int32_t>(label.size()));
}

}  // namespace Quivane
