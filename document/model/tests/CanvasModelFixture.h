#pragma once

#include <memory>
#include <vector>

#include "appcore/QVApplicationFolderRegistry.h"
#include "document/canvas/tests/CanvasTestDocument.h"
#include "document/model/QVCanvasModel.h"
#include "document/model/QVFloatingLayer.h"
#include "document/model/QVLayerBlender.h"
#include "document/model/tests/ModelTestSupport.h"
#include "foundation/QVAllocException.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane::Testing {

// A floating layer whose state the test sets; it counts its commits and can fail them.
class TestFloatingLayer : public QVFloatingLayer {
 public:
  SRect MoveBy(const SPoint&) override { return SRect{}; }
  int32_t IsActive() const override { return active; }
  bool HasPixels() const override { return pixels; }
  SRect GetBounds() const override { return bounds; }
  void Commit(const SRect&, const std::shared_ptr<QVProgress>&) override {
    if (failCommit) throw QVAllocException(SErrorRecord{});
    ++commits;
    active = 0;
  }

  int32_t active = 1;
  bool pixels = true;
  bool failCommit = false;
  SRect bounds{5, 6, 25, 36};
  int commits = 0;
};

// Records every re-composition as (folder, child, mode).
class TestBlender : public QVLayerBlender {
 public:
  struct SCall {
    QVLayer* folder;
    QVLayer* child;
    int32_t mode;
  };
  void BlendRect(const std::shared_ptr<QVLayer>& folder, const SRect&, const std::shared_ptr<QVLayer>& child,
                 int32_t mode) override {
    calls.push_back({folder.get(), child.get(), mode});
  }
  bool HasOwnComposition(const QVLayer&) const override { return ownComposition; }

  std::vector<SCall> calls;
  bool ownComposition = false;
};

// A 64 x 48 canvas whose root holds, bottom to top: "Paper", folder "Group" with "Ink" and
// "Tone", and "Sky"; its model with an event log and a recording blender.
class CanvasModelTest : public CanvasDocumentTest {
 protected:
  void SetUp() override {
    CanvasDocumentTest::SetUp();
    QVIdentifierRegistry::Create();
    canvas = PixelCanvas(64, 48);
    root = canvas->GetLayerManager()->GetRootFolder();
    paper = AddLayer(canvas, root, "Paper");
    group = AddFolder(canvas, root, "Group");
    ink = AddLayer(canvas, group, "Ink");
    tone = AddLayer(canvas, group, "Tone");
    sky = AddLayer(canvas, root, "Sky");
    model = QVCanvasModel::Create(canvas);
    model->SetLayerBlender(blender);
    events = std::make_unique<EventLog>(*model);
  }
  void TearDown() override {
    events.reset();
    model.reset();
    canvas.reset();
    root = paper = group = ink = tone = sky = nullptr;
    // As the document fixture's tear-down, but the identifier registry stays for the whole
    // run: the event kinds keep the numbers they were given first, and a new registry would
    // hand the same numbers out again.
    QVProjectParameterManager::Destroy();
    TerminateSwapMemory();
    DestroyApplicationFolderRegistry();
  }

  QVCanvas::Pointer canvas;
  QVLayer::Pointer root, paper, group, ink, tone, sky;
  QVCanvasModel::Pointer model;
  std::shared_ptr<TestBlender> blender = std::make_shared<TestBlender>();
  std::unique_ptr<EventLog> events;
};

}  // namespace Quivane::Testing
