#include <gtest/gtest.h>

#include <functional>

#include "appcore/factories/QVAttachmentList.h"
#include "appcore/factories/QVViewAttachmentFactory.h"
#include "appcore/factories/QVViewFactory.h"
#include "appcore/factories/QVWindowAttachmentFactory.h"
#include "appcore/factories/QVWindowFactory.h"
#include "appcore/factories/tests/TestTargets.h"
#include "appcore/records/tests/FakeResourceLookup.h"
#include "appcore/records/tests/MemoryResourceRecord.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

using Quivane::Testing::CodeOf;

class QVFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    QVViewFactory::GetInstance().Register(QVString("QVView"), [this] {
      ++viewsMade;
      return std::make_shared<TestView>();
    });
    QVViewAttachmentFactory::GetInstance().Register(QVString("QVRadioGroup"),
                                                    RecordingAttachmentCreator(made));
  }
  void TearDown() override { QVIdentifierRegistry::Destroy(); }

  static MemoryResourceRecord Marked(uint32_t mark) {
    return std::move(MemoryResourceRecord().SetID(1, mark));
  }

  static MemoryResourceRecord Attachment(const char* className, uint32_t mark) {
    return std::move(MemoryResourceRecord().SetText(1, className).SetRecord(2, Marked(mark)));
  }

  TestFactories factories;
  int viewsMade = 0;
  std::vector<std::shared_ptr<TestViewAttachment>> made;
  std::shared_ptr<FakeResourceLookup> resources = std::make_shared<FakeResourceLookup>();
};

TEST_F(QVFactoryTest, FactoriesExistOnlyBetweenCreateAndDestroy) {
  QVViewFactory::Destroy();
  QVWindowFactory::Destroy();
  QVViewAttachmentFactory::Destroy();
  QVWindowAttachmentFactory::Destroy();
  EXPECT_EQ(1, CodeOf([] { QVViewFactory::GetInstance(); }));
  EXPECT_EQ(1, CodeOf([] { QVWindowFactory::GetInstance(); }));
  EXPECT_EQ(1, CodeOf([] { QVViewAttachmentFactory::GetInstance(); }));
  EXPECT_EQ(1, CodeOf([] { QVWindowAttachmentFactory::GetInstance(); }));
  QVViewFactory::Create();
  // A new factory starts empty.
  EXPECT_EQ(1, CodeOf([] { QVViewFactory::GetInstance().Create(QVString("QVView")); }));
}

TEST_F(QVFactoryTest, ASecondRegistrationIsRefusedAndTheFirstStays) {
  QVViewFactory& factory = QVViewFactory::GetInstance();
  int secondCalls = 0;
  EXPECT_EQ(2, CodeOf([&] {
              factory.Register(QVString("QVView"), [&] {
                ++secondCalls;
                return std::make_shared<TestView>();
              });
            }));
  EXPECT_NE(nullptr, factory.Create(QVString("QVView")));
  EXPECT_EQ(1, viewsMade);
  EXPECT_EQ(0, secondCalls);

  QVWindowFactory& windows = QVWindowFactory::GetInstance();
  windows.Register(QVString("QVWindow"), [](int32_t, int32_t, int32_t, int32_t) { return nullptr; });
  EXPECT_EQ(2, CodeOf([&] {
              windows.Register(QVString("QVWindow"),
                               [](int32_t, int32_t, int32_t, int32_t) { return nullptr; });
            }));
  EXPECT_EQ(2, CodeOf([&] {
              QVViewAttachmentFactory::GetInstance().Register(
                  QVString("QVRadioGroup"), [](const std::shared_ptr<QVViewInterface>&) { return nullptr; });
            }));
}

TEST_F(QVFactoryTest, UnregisteredNamesAreRefusedAndNamesAreExact) {
  auto view = std::make_shared<TestView>();
  EXPECT_EQ(1, CodeOf([] { QVViewFactory::GetInstance().Create(QVString("qvview")); }));
  EXPECT_EQ(1, CodeOf([] { QVViewFactory::GetInstance().Create(QVString("QVViewInterface ")); }));
  EXPECT_EQ(1, CodeOf([] { QVWindowFactory::GetInstance().Create(QVString("QVWindow"), 0, 0, 0, 0); }));
  EXPECT_EQ(
      1, CodeOf([&] { QVViewAttachmentFactory::GetInstance().Create(QVString("QVCheckBoxEnabler"), view); }));
  EXPECT_EQ(1, CodeOf([] {
              QVWindowAttachmentFactory::GetInstance().Create(QVString("QVWindowPlacementSaver"), nullptr);
            }));
  EXPECT_EQ(0, viewsMade);
}

TEST_F(QVFactoryTest, AViewLayoutMakesTheViewAndItsAttachments) {
  MemoryResourceRecord list;
  list.SetRecord(1, Attachment("QVRadioGroup", 41)).SetRecord(2, Attachment("QVRadioGroup", 42));
  MemoryResourceRecord layout;
  layout.SetText(1, "QVView").SetRecord(2, Marked(7)).SetInt32(3, 2).SetRecord(4, list);
  const auto view =
      std::dynamic_pointer_cast<TestView>(QVViewFactory::GetInstance().CreateFromResource(layout, resources));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(7u, view->loadedMark);
  EXPECT_EQ(resources, view->loadedResources);
  ASSERT_EQ(2u, made.size());
  EXPECT_EQ(41u, made[0]->loadedMark);
  EXPECT_EQ(42u, made[1]->loadedMark);
  const auto attached = GetAttachmentList(view->GetValueStore(), false);
  ASSERT_NE(nullptr, attached);
  ASSERT_EQ(2u, attached->size());
  EXPECT_EQ(made[0], (*attached)[0]);
  EXPECT_EQ(made[1], (*attached)[1]);
  EXPECT_EQ(view, made[1]->GetTarget());
}

TEST_F(QVFactoryTest, ALayoutWithoutAnAttachmentCountMakesNone) {
  MemoryResourceRecord list;
  list.SetRecord(1, Attachment("QVRadioGroup", 41));
  for (const int32_t count : {0, -3}) {
    MemoryResourceRecord layout;
    layout.SetText(1, "QVView").SetInt32(3, count).SetRecord(4, list);
    const auto view = QVViewFactory::GetInstance().CreateFromResource(layout, resources);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(nullptr, GetAttachmentList(view->GetValueStore(), false)) << count;
  }
  EXPECT_TRUE(made.empty());
}

TEST_F(QVFactoryTest, CreatorsThatMakeNothingAreErrors) {
  QVViewFactory::GetInstance().Register(QVString("QVNothing"), [] { return nullptr; });
  MemoryResourceRecord layout;
  layout.SetText(1, "QVNothing");
  EXPECT_EQ(1, CodeOf([&] { QVViewFactory::GetInstance().CreateFromResource(layout, resources); }));

  QVViewAttachmentFactory::GetInstance().Register(
      QVString("QVNoAttachment"), [](const std::shared_ptr<QVViewInterface>&) { return nullptr; });
  MemoryResourceRecord attachment = Attachment("QVNoAttachment", 1);
  EXPECT_EQ(1, CodeOf([&] {
              QVViewAttachmentFactory::GetInstance().CreateFromResource(attachment, resources,
                                                                        std::make_shared<TestView>());
            }));

  MemoryResourceRecord unknown;
  unknown.SetText(1, "QVSliderBar");
  EXPECT_EQ(1, CodeOf([&] { QVViewFactory::GetInstance().CreateFromResource(unknown, resources); }));

  // A creator that was never set fails as the function wrapper does.
  QVViewFactory::GetInstance().Register(QVString("QVUnset"), QVViewFactory::Creator());
  EXPECT_THROW(QVViewFactory::GetInstance().Create(QVString("QVUnset")), std::bad_function_call);
}

TEST_F(QVFactoryTest, AWindowLayoutHandsTheCreationValuesToTheCreator) {
  QVWindowFactory::GetInstance().Register(
      QVString("QVWindow"),
      [](int32_t a, int32_t b, int32_t c, int32_t d) { return std::make_shared<TestWindow>(a, b, c, d); });
  MemoryResourceRecord creation;
  creation.SetID(1, 3).SetID(2, 0x80000004u).SetID(3, 0xFFFFFFFFu).SetInt32(4, 9);  // field 4 of another type
  MemoryResourceRecord layout("QVWindow");
  layout.SetText(1, "QVWindow").SetRecord(2, creation).SetRecord(3, Marked(12));
  const auto window = std::dynamic_pointer_cast<TestWindow>(
      QVWindowFactory::GetInstance().CreateFromResource(layout, resources));
  ASSERT_NE(nullptr, window);
  EXPECT_EQ((std::vector<int32_t>{3, INT32_MIN + 4, -1, 0}), window->values);
  EXPECT_EQ(12u, window->loadedMark);

  QVWindowFactory::GetInstance().Register(QVString("QVNoWindow"),
                                          [](int32_t, int32_t, int32_t, int32_t) { return nullptr; });
  MemoryResourceRecord empty;
  empty.SetText(1, "QVNoWindow");
  EXPECT_EQ(1, CodeOf([&] { QVWindowFactory::GetInstance().CreateFromResource(empty, resources); }));
}

TEST_F(QVFactoryTest, WindowAttachmentsAreMadeByNameAndAttached) {
  QVWindowAttachmentFactory::GetInstance().Register(
      QVString("QVWindowPlacementSaver"), [](const std::shared_ptr<QVWindowInterface>& window) {
        auto attachment = std::make_shared<TestWindowAttachment>();
        AttachToWindow(attachment, window);
        return attachment;
      });
  auto window = std::make_shared<TestWindow>(0, 0, 0, 0);
  const auto attachment =
      QVWindowAttachmentFactory::GetInstance().Create(QVString("QVWindowPlacementSaver"), window);
  ASSERT_NE(nullptr, attachment);
  EXPECT_EQ(window, attachment->GetTarget());
  EXPECT_EQ(attachment, GetAttachmentList(window->GetValueStore(), false)->front());
}

}  // namespace
}  // namespace Quivane
