#pragma once

#include <memory>
#include <vector>

#include "appcore/QVVault.h"
#include "appcore/QVViewInterface.h"
#include "appcore/QVWindowInterface.h"
#include "appcore/factories/QVAttachmentList.h"
#include "appcore/factories/QVViewAttachment.h"
#include "appcore/factories/QVViewAttachmentFactory.h"
#include "appcore/factories/QVViewFactory.h"
#include "appcore/factories/QVWindowAttachment.h"
#include "appcore/factories/QVWindowAttachmentFactory.h"
#include "appcore/factories/QVWindowFactory.h"
#include "appcore/records/QVResourceRecord.h"

namespace Quivane {

// Views, windows and attachments that record what was asked of them. Each keeps field 1
// (an identifier) of the record it was loaded from, so a test sees which record it got.
class TestView : public QVViewInterface {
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

class TestWindow : public QVWindowInterface {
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
  std::weak_ptr<QVViewInterface> targetAtAttach;
  uint32_t loadedMark = 0;
};

// The four process-wide factories, empty, for as long as the object lives.
struct TestFactories {
  TestFactories() {
    QVViewFactory::Create();
    QVWindowFactory::Create();
    QVViewAttachmentFactory::Create();
    QVWindowAttachmentFactory::Create();
  }
  ~TestFactories() {
    QVWindowFactory::Destroy();
    QVWindowAttachmentFactory::Destroy();
    QVViewFactory::Destroy();
    QVViewAttachmentFactory::Destroy();
  }
  TestFactories(const TestFactories&) = delete;
  TestFactories& operator=(const TestFactories&) = delete;
};

// A creator for the view-attachment factory that attaches what it makes to the view, as
// every creator must, and keeps it in `made` for the test to inspect.
inline QVViewAttachmentFactory::Creator RecordingAttachmentCreator(
    std::vector<std::shared_ptr<TestViewAttachment>>& made) {
  return [&made](const std::shared_ptr<QVViewInterface>& view) {
    auto attachment = std::make_shared<TestViewAttachment>();
    AttachToView(attachment, view);
    made.push_back(attachment);
    return attachment;
  };
}

class TestWindowAttachment : public QVWindowAttachment {
 public:
  void OnAttach() override { ++attachCalls; }

  int attachCalls = 0;
};

}  // namespace Quivane
