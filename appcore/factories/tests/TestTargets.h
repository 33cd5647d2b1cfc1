#pragma once

#include <memory>
#include <vector>

#include "appcore/QVVault.h"
#include "appcore/QVView.h"
#include "appcore/QVWindow.h"
#include "appcore/factories/QVViewAttachment.h"
#include "appcore/factories/QVWindowAttachment.h"
#include "appcore/records/QVResourceRecord.h"

namespace Quivane {

// Views, windows and attachments that record what was asked of them. Each keeps field 1
// (an identifier) of the record it was loaded from, so a test sees which record it got.
class TestView : public QVView {
 public:
  uint32_t DispatchEvent(QVEvent&) override { return 0; }
  void LoadFromResource(QVResourceRecord& record,
                        const std::shared_ptr<QVResourceLookup>& resources) override {
    loadedMark = record.ReadID(1);
    loadedResources = resources;
  }
  QVVault& GetValueStore() override { return store; }

  QVVault store;
  uint32_t loadedMark = 0;
  std::shared_ptr<QVResourceLookup> loadedResources;
};

class TestWindow : public QVWindow {
 public:
  TestWindow(int32_t a, int32_t b, int32_t c, int32_t d) : values{a, b, c, d} {}
  void LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>&) override {
    loadedMark = record.ReadID(1);
  }
  QVVault& GetValueStore() override { return store; }

  QVVault store;
  std::vector<int32_t> values;
  uint32_t loadedMark = 0;
};

class TestViewAttachment : public QVViewAttachment {
 public:
  void OnAttach() override {
    ++attachCalls;
    targetAtAttach = GetTarget();
  }
  void LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>&) override {
    loadedMark = record.ReadID(1);
  }

  int attachCalls = 0;
  std::weak_ptr<QVView> targetAtAttach;
  uint32_t loadedMark = 0;
};

class TestWindowAttachment : public QVWindowAttachment {
 public:
  void OnAttach() override { ++attachCalls; }

  int attachCalls = 0;
};

}  // namespace Quivane
