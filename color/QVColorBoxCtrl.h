#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// The view that shows one colour. For now only the key under which the program registers
// its creator with the view factory.
class QVColorBoxCtrl {
 public:
  // Assigns "QVColorBoxCtrl".
  static void GetFactoryKey(QVString& key);
};

}  // namespace Quivane
