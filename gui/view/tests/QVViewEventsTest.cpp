#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/QVCloseEventParameter.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "gui/view/QVGestureEventParameter.h"
#include "gui/view/QVView.h"
#include "gui/view/tests/RecordingRootView.h"
#include "raster/draw/tests/RecordingGraphicContext.h"

namespace Quivane {
namespace {

class QVViewEventsTest : public ViewTest {};

const QVNamedIdentifier kSomeCommand(nullptr, nullptr, 0);
const QVNamedIdentifier kUnroutedEvent(nullptr, nullptr, 0);

// Records every draw it gets: the update rectangle, the flags and the context's origin
// and clip while it runs; throws when told to.
class DrawRecordingView : public QVView {
 public:
  void OnDraw(QVEvent& event) override {
    const QVDrawEventParameter parameter(event);
    draws.push_back({parameter.GetUpdateRect(), parameter.GetDrawState(),
                     parameter.GetGraphicContext()->GetOrigin(),
                     parameter.GetGraphicContext()->GetClipRect()});
    if (fail) throw std::runtime_error("paint failed");
  }
  struct SDraw {
    SRect update;
    int32_t flags;
    SPoint origin;
    SRect clip;
  };
  std::vector<SDraw> draws;
  bool fail = false;
};

std::shared_ptr<QVViewInterface> ViewValueOf(const QVEvent& event) {
  std::shared_ptr<QVViewInterface> view;
  event.GetValue(RecordKey(EventViewKey), view);
  return view;
}

TEST_F(QVViewEventsTest, PlainViewAnswersDrawAndNotUnroutedEvents) {
  const QVView::Pointer view = QVView::Create();
  QVEvent draw(DrawEvent.GetID());
  EXPECT_EQ(1u, view->DispatchEvent(draw));
  QVEvent other(kUnroutedEvent.GetID());
  EXPECT_EQ(0u, view->DispatchEvent(other));
}

TEST_F(QVViewEventsTest, DeliveryOrderIsCommandDispatcherThenSenderThenRouting) {
  const QVView::Pointer view = QVView::Create();
  std::vector<std::string> order;
  const uint32_t command = static_cast<uint32_t>(kSomeCommand.GetID());
  view->ConnectCommand(command, [&](QVEvent&) {
    order.push_back("command");
    return 0u;
  });
  view->ConnectCommandQuery(command, [&](QVEvent&) {
    order.push_back("query");
    return 0u;
  });
  view->GetEventSender().ConnectAllEvents([&](QVEvent&) {
    order.push_back("sender");
    return 0u;
  });
  EXPECT_EQ(0u, view->SendCommand(command));
  EXPECT_EQ((std::vector<std::string>{"command", "sender"}), order);
  order.clear();
  EXPECT_EQ(0u, QVView::QueryCommandEnabled(view, command));
  EXPECT_EQ((std::vector<std::string>{"query", "sender"}), order);
}

TEST_F(QVViewEventsTest, ViewValueIsSetDuringDeliveryAndRestoredAfterwardsEvenWhenAHandlerThrows) {
  const QVView::Pointer view = QVView::Create();
  std::shared_ptr<QVViewInterface> seen;
  bool fail = false;
  view->GetEventSender().ConnectEvent(kUnroutedEvent.GetID(), [&](QVEvent& event) -> uint32_t {
    seen = ViewValueOf(event);
    if (fail) throw std::runtime_error("handler failed");
    return 1;
  });
  const QVView::Pointer earlier = QVView::Create();
  QVEvent event(kUnroutedEvent.GetID());
  event.SetValue(RecordKey(EventViewKey), std::static_pointer_cast<QVViewInterface>(earlier));
  EXPECT_EQ(1u, view->DispatchEvent(event));
  EXPECT_EQ(view, seen);
  EXPECT_EQ(earlier, ViewValueOf(event));
  fail = true;
  EXPECT_THROW(view->DispatchEvent(event), std::runtime_error);
  EXPECT_EQ(earlier, ViewValueOf(event));
}

// Records the view value its routing slot sees, and what it sees when it is not there.
class ViewValueRecordingView : public QVView {
 public:
  uint32_t OnEventDispatch(QVEvent& event) override {
    seen.push_back(ViewValueOf(event));
    return QVView::OnEventDispatch(event);
  }
  std::vector<std::shared_ptr<QVViewInterface>> seen;
};

TEST_F(QVViewEventsTest, RoutingSlotSeesTheViewValueAsItWasBeforeDelivery) {
  const auto view = QVView::MakeShared<ViewValueRecordingView>();
  std::shared_ptr<QVViewInterface> seenBySender;
  view->GetEventSender().ConnectAllEvents([&](QVEvent& event) {
    seenBySender = ViewValueOf(event);
    return 0u;
  });
  const QVView::Pointer earlier = QVView::Create();
  QVEvent event(kUnroutedEvent.GetID());
  event.SetValue(RecordKey(EventViewKey), std::static_pointer_cast<QVViewInterface>(earlier));
  EXPECT_EQ(0u, view->DispatchEvent(event));
  EXPECT_EQ(view, seenBySender);
  ASSERT_EQ(1u, view->seen.size());
  EXPECT_EQ(earlier, view->seen[0]) << "the handlers' view value is gone before routing";

  QVEvent without(kUnroutedEvent.GetID());
  view->DispatchEvent(without);
  ASSERT_EQ(2u, view->seen.size());
  EXPECT_EQ(nullptr, view->seen[1]) << "a value that was absent is absent again";
  EXPECT_EQ(nullptr, ViewValueOf(without));
}

// Counts the gesture handlers it gets by group.
class GestureRecordingView : public QVView {
 public:
  int32_t OnPanGesture(QVEvent&) override { return Count(0); }
  int32_t OnZoomGesture(QVEvent&) override { return Count(1); }
  int32_t OnRotateGesture(QVEvent&) override { return Count(2); }
  int32_t Count(int group) {
    ++calls[group];
    return 1;
  }
  std::array<int, 3> calls{};
};

TEST_F(QVViewEventsTest, GestureEventsGoToTheirGroupsHandler) {
  const auto view = QVView::MakeShared<GestureRecordingView>();
  struct SCase {
    const QVNamedIdentifier* kind;
    std::array<int, 3> calls;
  };
  const SCase cases[] = {
      {&GestureBeginEvent, {0, 0, 0}}, {&GestureEndEvent, {0, 0, 0}}, {&PanBeginEvent, {1, 0, 0}},
      {&PanEvent, {1, 0, 0}},          {&PanEndEvent, {1, 0, 0}},     {&ZoomBeginEvent, {0, 1, 0}},
      {&ZoomEvent, {0, 1, 0}},         {&ZoomEndEvent, {0, 1, 0}},    {&RotateBeginEvent, {0, 0, 1}},
      {&RotateEvent, {0, 0, 1}},       {&RotateEndEvent, {0, 0, 1}},
  };
  for (const SCase& c : cases) {
    view->calls = {};
    QVEvent event;
    QVGestureEventParameter(c.kind->GetID()).WriteToEvent(event);
    EXPECT_EQ(1u, view->DispatchEvent(event)) << "every gesture event counts as handled";
    EXPECT_EQ(c.calls, view->calls);
  }
}

TEST_F(QVViewEventsTest, UnheardViewCommandClimbsToTheRootAndAnswersZero) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer middle = AddChildView(root, SRect{0, 0, 10, 10});
  const QVView::Pointer leaf = AddChildView(middle, SRect{0, 0, 5, 5});
  const auto atRoot = CountEvents(*root, kCommandEvent);
  EXPECT_EQ(0u, leaf->SendCommand(static_cast<uint32_t>(kSomeCommand.GetID())));
  EXPECT_EQ(1, *atRoot);
  root->ConnectCommand(static_cast<uint32_t>(kSomeCommand.GetID()), [&](QVEvent& event) -> uint32_t {
    QVView::Pointer target;
    event.GetValue(RecordKey(kTargetViewKey), target);
    return target == leaf ? 1 : 0;
  });
  EXPECT_EQ(1u, leaf->SendCommand(static_cast<uint32_t>(kSomeCommand.GetID())));
  EXPECT_EQ(0u, leaf->SendCommand(0));
}

TEST_F(QVViewEventsTest, CommandQueryStopsWhereForwardingIsOff) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer leaf = AddChildView(root, SRect{0, 0, 5, 5});
  const uint32_t command = static_cast<uint32_t>(kSomeCommand.GetID());
  root->ConnectCommandQuery(command, [](QVEvent& event) -> uint32_t {
    QVCommandEventParameter parameter(event);
    parameter.SetEnabled(1);
    parameter.WriteToEvent(event);
    return 1;
  });
  EXPECT_EQ(1u, QVView::QueryCommandEnabled(leaf, command));
  leaf->SetForwardCommands(0);
  EXPECT_EQ(0u, QVView::QueryCommandEnabled(leaf, command));
}

TEST_F(QVViewEventsTest, PerformCommandWithADisabledAnswerExecutesNothingAndAsksNoParent) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer leaf = AddChildView(root, SRect{0, 0, 5, 5});
  const uint32_t command = static_cast<uint32_t>(kSomeCommand.GetID());
  int executed = 0;
  int askedAtRoot = 0;
  bool enabled = false;
  leaf->ConnectCommandQuery(command, [&](QVEvent& event) -> uint32_t {
    QVCommandEventParameter parameter(event);
    if (parameter.GetEventID() == static_cast<uint32_t>(CommandExecuteEvent.GetID())) {
      ++executed;
      return 1;
    }
    parameter.SetEnabled(enabled ? 1 : 0);
    parameter.WriteToEvent(event);
    return 1;
  });
  root->ConnectCommandQuery(command, [&](QVEvent&) -> uint32_t {
    ++askedAtRoot;
    return 1;
  });
  EXPECT_EQ(1u, leaf->PerformCommand(command));
  EXPECT_EQ(0, executed);
  EXPECT_EQ(0, askedAtRoot);
  enabled = true;
  EXPECT_EQ(1u, leaf->PerformCommand(command));
  EXPECT_EQ(1, executed);
  EXPECT_EQ(0, askedAtRoot);
}

TEST_F(QVViewEventsTest, PerformCommandAsksTheParentWhenTheViewDoesNotAnswer) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer leaf = AddChildView(root, SRect{0, 0, 5, 5});
  const uint32_t command = static_cast<uint32_t>(kSomeCommand.GetID());
  int askedAtRoot = 0;
  root->ConnectCommandQuery(command, [&](QVEvent&) -> uint32_t {
    ++askedAtRoot;
    return 1;
  });
  EXPECT_EQ(1u, leaf->PerformCommand(command));
  // Once: the query carries the no-forward flag, so it does not climb by itself as well.
  EXPECT_EQ(1, askedAtRoot);
  EXPECT_EQ(0u, QVView::Create()->PerformCommand(command));
}

struct DrawFixture {
  DrawFixture() {
    parent->Move(SRect{0, 0, 100, 100});
    for (const SRect& frame : {SRect{0, 0, 30, 30}, SRect{20, 20, 60, 60}, SRect{70, 70, 90, 90}}) {
      children.push_back(QVView::MakeShared<DrawRecordingView>());
      children.back()->Move(frame);
      parent->AddChild(children.back());
    }
    context->SetOrigin(SPoint{5, 5});
    context->SetClipRect(SRect{0, 0, 50, 50});
  }
  uint32_t Draw(int32_t flags) {
    QVEvent event;
    QVDrawEventParameter parameter(DrawEvent.GetID());
    parameter.SetGraphicContext(context);
    parameter.SetUpdateRect(SRect{10, 10, 100, 100});
    parameter.SetDrawState(flags);
    parameter.WriteToEvent(event);
    return parent->DispatchEvent(event);
  }
  std::shared_ptr<RecordingRootView> parent = QVView::MakeShared<RecordingRootView>();
  std::vector<std::shared_ptr<DrawRecordingView>> children;
  std::shared_ptr<RecordingGraphicContext> context = std::make_shared<RecordingGraphicContext>();
};

TEST_F(QVViewEventsTest, DrawingGivesEachChildItsPartOriginAndLimitAndRestoresTheContext) {
  DrawFixture f;
  EXPECT_EQ(1u, f.Draw(0));
  ASSERT_EQ(1u, f.children[0]->draws.size());
  EXPECT_EQ((SRect{10, 10, 30, 30}), f.children[0]->draws[0].update);
  EXPECT_EQ((SPoint{5, 5}), f.children[0]->draws[0].origin);
  EXPECT_EQ((SRect{10, 10, 30, 30}), f.children[0]->draws[0].clip);
  ASSERT_EQ(1u, f.children[1]->draws.size());
  EXPECT_EQ((SRect{0, 0, 40, 40}), f.children[1]->draws[0].update);
  EXPECT_EQ((SPoint{25, 25}), f.children[1]->draws[0].origin);
  EXPECT_EQ((SRect{0, 0, 30, 30}), f.children[1]->draws[0].clip);
  // Outside the context's limit.
  EXPECT_TRUE(f.children[2]->draws.empty());
  EXPECT_EQ((SPoint{5, 5}), f.context->GetOrigin());
  EXPECT_EQ((SRect{0, 0, 50, 50}), f.context->GetClipRect());
}

TEST_F(QVViewEventsTest, DrawingSkipsHiddenChildrenAndChildrenWithBoards) {
  DrawFixture f;
  f.children[0]->SetShown(0);
  f.children[1]->SetBoardRequest(2, 0);
  f.parent->AttachToRoot(f.parent);
  ASSERT_NE(0u, f.children[1]->GetBoardID());
  f.Draw(0);
  EXPECT_TRUE(f.children[0]->draws.empty());
  EXPECT_TRUE(f.children[1]->draws.empty());
}

TEST_F(QVViewEventsTest, FocusFlagOnlyUnderShowFocus) {
  DrawFixture f;
  f.parent->AttachToRoot(f.parent);
  f.parent->focus = f.children[1];
  f.Draw(0);
  f.Draw(0x100);
  ASSERT_EQ(2u, f.children[1]->draws.size());
  EXPECT_EQ(0, f.children[1]->draws[0].flags & 2);
  EXPECT_EQ(2, f.children[1]->draws[1].flags & 2);
  EXPECT_EQ(0, f.children[0]->draws[1].flags & 2);
}

TEST_F(QVViewEventsTest, DrawingGoesOnAfterAChildThrows) {
  DrawFixture f;
  f.children[0]->fail = true;
  EXPECT_EQ(1u, f.Draw(0));
  EXPECT_EQ(1u, f.children[1]->draws.size());
  EXPECT_EQ((SPoint{5, 5}), f.context->GetOrigin());
}

// Records whether its event came with a stray value and which update rectangle it had,
// then changes the event the way a careless handler might.
class MeddlingView : public DrawRecordingView {
 public:
  enum class Meddle { kAddValue, kRewriteRecord, kChangeId, kEraseRecord };
  explicit MeddlingView(Meddle meddle) : m_meddle(meddle) {}
  void OnDraw(QVEvent& event) override {
    DrawRecordingView::OnDraw(event);
    strayValue.push_back(event.GetParameters().Contains(kStrayKey));
    switch (m_meddle) {
      case Meddle::kAddValue:
        event.SetValue(kStrayKey, uint32_t{1});
        break;
      case Meddle::kRewriteRecord: {
        QVDrawEventParameter parameter(event);
        parameter.SetUpdateRect(SRect{-7, -7, 7, 7});
        parameter.SetDrawState(0x40);
        parameter.WriteToEvent(event);
        break;
      }
      case Meddle::kChangeId:
        event.SetEventID(kUnroutedEvent.GetID());
        break;
      case Meddle::kEraseRecord:
        event.EraseValue(RecordKey(DrawEventKey));
        break;
    }
  }
  static constexpr uint32_t kStrayKey = 0x7ffffff0;
  std::vector<bool> strayValue;

 private:
  Meddle m_meddle;
};

TEST_F(QVViewEventsTest, WhatAChildDoesToItsEventNeverReachesTheNextChild) {
  const auto parent = QVView::MakeShared<RecordingRootView>();
  parent->Move(SRect{0, 0, 100, 100});
  std::vector<std::shared_ptr<MeddlingView>> children;
  using Meddle = MeddlingView::Meddle;
  int32_t left = 0;
  // Each kind of change twice, so that every kind is followed by another child.
  for (const Meddle meddle :
       {Meddle::kAddValue, Meddle::kRewriteRecord, Meddle::kChangeId, Meddle::kEraseRecord, Meddle::kAddValue,
        Meddle::kRewriteRecord, Meddle::kChangeId, Meddle::kEraseRecord}) {
    children.push_back(QVView::MakeShared<MeddlingView>(meddle));
    children.back()->Move(SRect{left, 0, left + 10, 10});
    parent->AddChild(children.back());
    left += 10;
  }
  const auto context = std::make_shared<RecordingGraphicContext>();
  context->SetClipRect(SRect{0, 0, 100, 100});
  QVEvent event;
  QVDrawEventParameter parameter(DrawEvent.GetID());
  parameter.SetGraphicContext(context);
  parameter.SetUpdateRect(SRect{0, 0, 100, 100});
  parameter.SetDrawState(1);
  parameter.WriteToEvent(event);
  parent->DispatchEvent(event);
  for (size_t i = 0; i < children.size(); ++i) {
    ASSERT_EQ(1u, children[i]->draws.size()) << i;
    EXPECT_EQ((SRect{0, 0, 10, 10}), children[i]->draws[0].update) << i;
    EXPECT_EQ(1, children[i]->draws[0].flags) << i;
    EXPECT_FALSE(children[i]->strayValue[0]) << i;
  }
}

TEST_F(QVViewEventsTest, APaintingPassKeepsTheChildrenItStartedWith) {
  DrawFixture f;
  const auto added = QVView::MakeShared<DrawRecordingView>();
  added->Move(SRect{0, 0, 100, 100});
  // The first child takes its next sibling out and puts a new view in while it paints.
  const auto removed = f.children[1];
  f.children[0]->GetEventSender().ConnectEvent(DrawEvent.GetID(), [&](QVEvent&) -> uint32_t {
    removed->RemoveFromParent();
    f.parent->AddChild(added);
    return 0;
  });
  f.Draw(0);
  EXPECT_EQ(1u, removed->draws.size()) << "a sibling taken out during the pass is still painted in it";
  EXPECT_TRUE(added->draws.empty()) << "a child put in during the pass waits for the next one";
  EXPECT_EQ(nullptr, removed->GetParent());
  f.Draw(0);
  EXPECT_EQ(1u, removed->draws.size());
  EXPECT_EQ(1u, added->draws.size());
}

TEST_F(QVViewEventsTest, QueryCloseIsZeroWhenAGrandchildRefuses) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer child = AddChildView(root, SRect{0, 0, 10, 10});
  const QVView::Pointer grandchild = AddChildView(child, SRect{0, 0, 5, 5});
  EXPECT_EQ(1, root->QueryClose());
  grandchild->GetEventSender().ConnectEvent(CloseQueryEvent.GetID(), [&](QVEvent& event) -> uint32_t {
    QVCloseEventParameter parameter(event);
    EXPECT_EQ(grandchild, parameter.GetView());
    parameter.SetMayClose(0);
    parameter.WriteToEvent(event);
    return 1;
  });
  EXPECT_EQ(0, root->QueryClose());
}

TEST_F(QVViewEventsTest, DropFlagsTwoRefuseDragsFromOutside) {
  const QVView::Pointer view = QVView::Create();
  view->GetEventSender().ConnectEvent(DragEnterEvent.GetID(), [](QVEvent& event) -> uint32_t {
    QVDropTargetEventParameter parameter(event);
    parameter.SetEffect(1);
    parameter.WriteToEvent(event);
    return 1;
  });
  view->SetStyleB(2);
  for (int32_t fromThisProgram : {0, 1}) {
    QVEvent event;
    QVDropTargetEventParameter parameter(DragEnterEvent.GetID());
    parameter.SetFromThisProgram(fromThisProgram);
    parameter.WriteToEvent(event);
    EXPECT_EQ(fromThisProgram, view->AcceptsDrop(event));
  }
}

}  // namespace
}  // namespace Quivane
