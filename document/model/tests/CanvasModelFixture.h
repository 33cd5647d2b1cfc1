#pragma once

#include <memory>
#include <vector>

#include "appcore/QVApplicationFolderRegistry.h"
#include "document/canvas/tests/CanvasTestDocument.h"
#include "document/model/QVCanvasModel.h"
#include "document/model/QVFloatingLayer.h"
#include "document/model/tests/ModelTestSupport.h"
#include "foundation/QVAllocException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "raster/QVVOffscreen.h"

namespace Quivane::Testing {

// A floating layer whose state the test sets; it counts its commits and can fail them, and
// carries the pixels of the one layer it is given.
class TestFloatingLayer : public QVFloatingLayer {
 public:
  SRect MoveBy(const SPoint&) override { return SRect{}; }
  int32_t IsActive() const override { return active; }
  bool CarriesPixels(const QVLayer& layer) const override { return &layer == carried; }
  bool CarriesMask(const QVLayer& /*layer*/) const override { return false; }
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
  const QVLayer* carried = nullptr;
};

// A 64 x 48 canvas whose root holds, bottom to top: "Paper", folder "Group" (a canvas-sized
// cache) with "Ink" and "Tone", and "Sky"; its model with an event log.
class CanvasModelTest : public CanvasDocumentTest {
 protected:
  void SetUp() override {
    CanvasDocumentTest::SetUp();
    QVIdentifierRegistry::Create();
    canvas = PixelCanvas(64, 48);
    root = canvas->GetLayerManager()->GetRootFolder();
    paper = AddLayer(canvas, root, "Paper");
    group = QVLayer::CreateFolder(canvas, 64, 48, 1);
    group->SetName(QVString("Group"));
    root->AppendChild(group);
    ink = AddLayer(canvas, group, "Ink");
    tone = AddLayer(canvas, group, "Tone");
    sky = AddLayer(canvas, root, "Sky");
    model = QVCanvasModel::Create(canvas);
    events = std::make_unique<EventLog>(*model);
    MarkAllComposed();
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

  // Every block of the folder's cache composed, as the renderer leaves it.
  static void MarkComposed(const QVLayer::Pointer& folder) {
    QVVOffscreen& cache = *folder->GetRenderOffscreen();
    cache.MarkRectUpToDate(cache.GetBounds());
  }
  // True when some block of the folder's cache waits to be composed again.
  static bool IsStale(const QVLayer::Pointer& folder) {
    const QVVOffscreen& cache = *folder->GetRenderOffscreen();
    return cache.IsRectUpToDate(cache.GetBounds()) == 0;
  }
  void MarkAllComposed() {
    for (const QVLayer::Pointer& folder : {root, group}) MarkComposed(folder);
  }

  QVCanvas::Pointer canvas;
  QVLayer::Pointer root, paper, group, ink, tone, sky;
  QVCanvasModel::Pointer model;
  std::unique_ptr<EventLog> events;
};

}  // namespace Quivane::Testing
