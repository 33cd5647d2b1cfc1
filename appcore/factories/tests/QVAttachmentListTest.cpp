#include <gtest/gtest.h>

#include "appcore/factories/QVAttachmentList.h"
#include "appcore/factories/tests/TestTargets.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

using Quivane::Testing::CodeOf;

class QVAttachmentListTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { QVIdentifierRegistry::Destroy(); }
};

TEST_F(QVAttachmentListTest, TheListIsMadeOnlyWhenAskedAndThenKept) {
  QVVault store;
  EXPECT_EQ(nullptr, GetAttachmentList(store, false));
  EXPECT_EQ(nullptr, GetAttachmentList(store, false));
  const auto list = GetAttachmentList(store, true);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(list, GetAttachmentList(store, false));
  EXPECT_EQ(list, GetAttachmentList(store, true));
}

TEST_F(QVAttachmentListTest, AttachingListsTheAttachmentsInOrderAndTellsThem) {
  auto view = std::make_shared<TestView>();
  auto first = std::make_shared<TestViewAttachment>();
  auto second = std::make_shared<TestViewAttachment>();
  EXPECT_EQ(nullptr, first->GetTarget());
  EXPECT_EQ(nullptr, first->GetSharedSelf());
  AttachToView(first, view);
  const auto list = GetAttachmentList(view->GetValueStore(), false);
  ASSERT_NE(nullptr, list);
  AttachToView(second, view);
  EXPECT_EQ(list, GetAttachmentList(view->GetValueStore(), false));  // the first attach's list is reused
  ASSERT_EQ(2u, list->size());
  EXPECT_EQ(first, (*list)[0]);
  EXPECT_EQ(second, (*list)[1]);
  EXPECT_EQ(1, first->attachCalls);
  EXPECT_EQ(view, first->targetAtAttach.lock());  // the target is known when OnAttach runs
  EXPECT_EQ(first, first->GetSharedSelf());
}

TEST_F(QVAttachmentListTest, AnAttachmentIsAttachedOnlyOnce) {
  auto view = std::make_shared<TestView>();
  auto other = std::make_shared<TestView>();
  auto attachment = std::make_shared<TestViewAttachment>();
  AttachToView(attachment, view);
  EXPECT_EQ(1, CodeOf([&] { AttachToView(attachment, other); }));
  EXPECT_EQ(1, CodeOf([&] { AttachToView(attachment, view); }));
  EXPECT_EQ(nullptr, GetAttachmentList(other->GetValueStore(), false));
  EXPECT_EQ(1u, GetAttachmentList(view->GetValueStore(), false)->size());
  EXPECT_EQ(view, attachment->GetTarget());
  EXPECT_EQ(1, attachment->attachCalls);
}

TEST_F(QVAttachmentListTest, EmptyAttachmentsAndTargetsAreRefused) {
  auto view = std::make_shared<TestView>();
  auto attachment = std::make_shared<TestViewAttachment>();
  EXPECT_EQ(1, CodeOf([&] { AttachToView(nullptr, view); }));
  EXPECT_EQ(1, CodeOf([&] { AttachToView(attachment, nullptr); }));
  EXPECT_EQ(1, CodeOf([&] { AttachToWindow(nullptr, std::make_shared<TestWindow>(0, 0, 0, 0)); }));
  EXPECT_EQ(nullptr, GetAttachmentList(view->GetValueStore(), false));
  AttachToView(attachment, view);  // a refused attach leaves the attachment free
  EXPECT_EQ(view, attachment->GetTarget());
}

TEST_F(QVAttachmentListTest, AttachmentsDieWithTheirTargetAndNeverKeepItAlive) {
  auto view = std::make_shared<TestView>();
  std::weak_ptr<QVViewInterface> viewAlive = view;
  std::weak_ptr<TestViewAttachment> attachmentAlive;
  {
    auto attachment = std::make_shared<TestViewAttachment>();
    attachmentAlive = attachment;
    AttachToView(attachment, view);
  }
  EXPECT_FALSE(attachmentAlive.expired());  // owned by the view's store
  view.reset();
  EXPECT_TRUE(viewAlive.expired());
  EXPECT_TRUE(attachmentAlive.expired());

  auto window = std::make_shared<TestWindow>(1, 2, 3, 4);
  std::weak_ptr<TestWindowAttachment> windowAttachmentAlive;
  {
    auto attachment = std::make_shared<TestWindowAttachment>();
    windowAttachmentAlive = attachment;
    AttachToWindow(attachment, window);
    EXPECT_EQ(window, attachment->GetTarget());
    EXPECT_EQ(1, attachment->attachCalls);
  }
  window.reset();
  EXPECT_TRUE(windowAttachmentAlive.expired());
}

}  // namespace
}  // namespace Quivane
