#include <gtest/gtest.h>

#include "appcore/QVEvent.h"
#include "appcore/QVModel.h"
#include "appcore/input/EventIdSet.h"
#include "gui/view/QVPasteObjectEventParameter.h"
#include "gui/view/tests/RecordingRootView.h"

namespace Quivane {

// Only named by pointer here: the list never touches the objects.
class QVVectorObject {};

namespace {

class TargetModel : public QVModel {
 public:
  void AttachController(const std::shared_ptr<QVController>&) override {}
  void DetachController(const std::shared_ptr<QVController>&) override {}
};

class QVPasteObjectEventParameterTest : public ViewTest {
 protected:
  std::shared_ptr<QVModel> target = std::make_shared<TargetModel>();
};

TEST_F(QVPasteObjectEventParameterTest, NewParameterCarriesThePasteKind) {
  const QVPasteObjectEventParameter parameter;
  EXPECT_EQ(PasteObjectEvent.GetID(), parameter.GetEventID());
  EXPECT_EQ(0, parameter.GetKindCode());
  EXPECT_FALSE(parameter.GetObjects());
  EXPECT_FALSE(parameter.GetList());
}

TEST_F(QVPasteObjectEventParameterTest, ObjectsReadBackFromTheEvent) {
  QVVectorObject first;
  QVVectorObject second;
  auto objects = std::make_shared<QVPasteObjectEventParameter::ObjectList>();
  objects->assign({&first, &second});
  QVEvent event;
  WritePasteObjectEvent(event, target, 11, objects);
  EXPECT_EQ(PasteObjectEvent.GetID(), event.GetEventID());
  const QVPasteObjectEventParameter read(event);
  EXPECT_EQ(target, read.GetTarget());
  EXPECT_EQ(11, read.GetKindCode());
  ASSERT_TRUE(read.GetObjects());
  EXPECT_EQ((QVPasteObjectEventParameter::ObjectList{&first, &second}), *read.GetObjects());
  EXPECT_FALSE(read.GetList());
}

TEST_F(QVPasteObjectEventParameterTest, ListKindCodeFollowsTheFirstEntry) {
  using List = QVPasteObjectEventParameter::PositionList;
  struct SCase {
    std::shared_ptr<List> list;
    int32_t kindCode;
  };
  const SCase cases[] = {
      {std::make_shared<List>(), QVPasteObjectEventParameter::kList},
      {nullptr, QVPasteObjectEventParameter::kList},
      {std::make_shared<List>(List{{5, 0}, {1, 2}}), QVPasteObjectEventParameter::kPerspectiveList},
      {std::make_shared<List>(List{{1, 2}, {5, 0}}), QVPasteObjectEventParameter::kList},
  };
  for (const SCase& c : cases) {
    QVEvent event;
    WritePasteObjectListEvent(event, target, c.list);
    const QVPasteObjectEventParameter read(event);
    EXPECT_EQ(c.kindCode, read.GetKindCode());
    EXPECT_EQ(c.list, read.GetList());
    EXPECT_FALSE(read.GetObjects());
  }
}

TEST_F(QVPasteObjectEventParameterTest, ValueWriteResetsEarlierFields) {
  QVEvent event;
  WritePasteObjectEvent(event, target, 10, std::make_shared<QVPasteObjectEventParameter::ObjectList>());
  WritePasteObjectValueEvent(event, nullptr, 7);
  const QVPasteObjectEventParameter read(event);
  EXPECT_EQ(QVPasteObjectEventParameter::kValue, read.GetKindCode());
  EXPECT_EQ(7, read.GetValue());
  EXPECT_FALSE(read.GetTarget());
  EXPECT_FALSE(read.GetObjects());
}

TEST_F(QVPasteObjectEventParameterTest, EventOfAnotherKindReadsAsAnEmptyPasteRecord) {
  QVEvent event;
  WritePasteObjectValueEvent(event, target, 3);
  const QVNamedIdentifier other(nullptr, nullptr, 0);
  event.SetEventID(other.GetID());
  QVPasteObjectEventParameter read(event);
  EXPECT_EQ(PasteObjectEvent.GetID(), read.GetEventID());
  EXPECT_EQ(0, read.GetValue());
  EXPECT_FALSE(read.GetTarget());

  QVEvent rewritten(other.GetID());
  read.WriteToEvent(rewritten);
  EXPECT_EQ(PasteObjectEvent.GetID(), rewritten.GetEventID());
}

}  // namespace
}  // namespace Quivane
