#include "platform/gl/MasterGLContext.h"

#include <memory>

#include "foundation/QVException.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/gl/QVOpenGLGraphicContext.h"

namespace Quivane {

namespace {

struct SMasterGLContext {
  std::unique_ptr<QVOpenGLGraphicContext> context;
  Legacy::SNativeWindow* window = nullptr;
  uint32_t item = 0;
};

SMasterGLContext& Master() {
  static SMasterGLContext master;
  return master;
}

void RemoveItem(SMasterGLContext& master) {
  if (master.window != nullptr && master.item != 0)
    Legacy::NativeWindowRemoveControl(master.window, master.item);
  master.window = nullptr;
  master.item = 0;
}

}  // namespace

int32_t CreateMasterGLContext(Legacy::SNativeWindow* window) {
  ReleaseMasterGLContext();
  SMasterGLContext& master = Master();
  try {
    master.item = Legacy::NativeWindowCreateBoard(window, nullptr);
  } catch (const QVException&) {
    master.item = 0;
  }
  if (master.item == 0) return 0;
  master.window = window;
  Legacy::NativeWindowShowControl(window, master.item, 0);
  master.context = std::make_unique<QVOpenGLGraphicContext>();
  if (master.context->Init(window, master.item) != 0) return 1;
  master.context.reset();
  RemoveItem(master);
  return 0;
}

void ReleaseMasterGLContext() {
  SMasterGLContext& master = Master();
  if (master.context) master.context->Release();
  master.context.reset();
  RemoveItem(master);
}

QVOpenGLGraphicContext* GetMasterGLContext() {
  QVOpenGLGraphicContext* context = Master().context.get();
  return context != nullptr && context->IsCreated() != 0 ? context : nullptr;
}

int32_t InitViewGLContext(QVOpenGLGraphicContext& context, Legacy::SNativeWindow* window, uint32_t childId) {
  QVOpenGLGraphicContext* master = GetMasterGLContext();
  return master != nullptr ? context.InitShared(window, childId, *master) : context.Init(window, childId);
}

}  // namespace Quivane
