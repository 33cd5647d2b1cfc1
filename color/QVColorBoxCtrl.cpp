#include "color/QVColorBoxCtrl.h"

namespace Quivane {

void QVColorBoxCtrl::GetFactoryKey(QVString& key) { key.AssignAscii("QVColorBoxCtrl"); }

}  // namespace Quivane
