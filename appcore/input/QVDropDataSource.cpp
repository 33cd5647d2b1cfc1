#include "appcore/input/QVDropDataSource.h"

namespace Quivane {

namespace {
const QVDropDataSource* g_programDragData = nullptr;
}

void SetProgramDragData(const QVDropDataSource* data) { g_programDragData = data; }

const QVDropDataSource* GetProgramDragData() { return g_programDragData; }

}  // namespace Quivane
