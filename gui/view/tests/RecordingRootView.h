#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/view/QVView.h"

namespace Quivane {

// Event ids and keys are numbered by the identifier registry, which each test makes anew.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
};

// A root view that records the requests views send it, as a window's root view would
// receive them, and answers timers and tool tips as told.
class RecordingRootView : public QVView {
 public:
  struct SToolTipCall {
    const QVView* view = nullptr;
    int32_t kind = 0;
    int32_t key = 0;
    SRect rect;
    bool operator==(const SToolTipCall&) const = default;
  };

  void InvalidateRootRect(const SRect& rect) override { invalidated.push_back(rect); }
  int32_t StartRootTimer(const Pointer& view, uint32_t id, const QVTimeSecond&) override {
    if (!acceptTimers) return 0;
    startedTimers.push_back({view.get(), id});
    return 1;
  }
  void StopRootTimer(const Pointer& view, uint32_t id) override { stoppedTimers.push_back({view.get(), id}); }
  int32_t AddToolTipRect(const Pointer& view, int32_t kind, int32_t key, const SRect& rect) override {
    if (!acceptToolTips) return 0;
    addedToolTips.push_back({view.get(), kind, key, rect});
    return 1;
  }
  void RemoveToolTipRect(const Pointer& view, int32_t kind, int32_t key) override {
    removedToolTips.push_back({view.get(), kind, key, SRect{}});
  }
  uint32_t CreateNativeChild(int32_t) override { return ++lastBoard; }
  void DestroyNativeChild(uint32_t id) override { destroyedBoards.push_back(id); }
  void MoveNativeChild(uint32_t id, const SRect& rect) override { placedBoards.push_back({id, rect}); }
  Pointer GetFocusView() override { return focus.lock(); }

  bool acceptTimers = true;
  bool acceptToolTips = true;
  std::weak_ptr<QVView> focus;
  std::vector<SRect> invalidated;
  std::vector<std::pair<const QVView*, uint32_t>> startedTimers;
  std::vector<std::pair<const QVView*, uint32_t>> stoppedTimers;
  std::vector<SToolTipCall> addedToolTips;
  std::vector<SToolTipCall> removedToolTips;
  uint32_t lastBoard = 0;
  std::vector<uint32_t> destroyedBoards;
  std::vector<std::pair<uint32_t, SRect>> placedBoards;
};

// A view of the given frame added under a parent.
inline QVView::Pointer AddChildView(const QVView::Pointer& parent, const SRect& frame) {
  QVView::Pointer child = QVView::Create();
  child->Move(frame);
  parent->AddChild(child);
  return child;
}

// Counts the events of one id that reach a view's event sender, answering 0 so that
// delivery goes on.
inline std::shared_ptr<int> CountEvents(QVView& view, const QVNamedIdentifier& id) {
  auto count = std::make_shared<int>(0);
  view.GetEventSender().ConnectEvent(id.GetID(), [count](QVEvent&) {
    ++*count;
    return 0u;
  });
  return count;
}

}  // namespace Quivane
