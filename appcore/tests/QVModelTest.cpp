#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/QVCloseEventParameter.h"
#include "appcore/QVController.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVModel.h"
#include "appcore/QVVault.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

// Records what the base calls on a model and what reaches its handlers, by event id.
class CountingModel : public QVModel {
 public:
  void OnCreated() override { ++created; }
  uint32_t OnEvent(QVEvent& event) override {
    fallback.push_back(event.GetEventID());
    return 0;
  }
  int created = 0;
  std::vector<int32_t> fallback;
};

std::shared_ptr<CountingModel> BoundModel() {
  auto model = std::make_shared<CountingModel>();
  QVModel::InitShared(model);
  return model;
}

std::shared_ptr<QVController> BoundController() {
  auto controller = std::make_shared<QVController>();
  InitializeController(controller);
  return controller;
}

// The ids of every event the model's handlers see, in order.
std::shared_ptr<std::vector<int32_t>> Watch(QVModel& model) {
  auto seen = std::make_shared<std::vector<int32_t>>();
  model.GetEventSender()->ConnectAllEvents([seen](QVEvent& event) -> uint32_t {
    seen->push_back(event.GetEventID());
    return 0;
  });
  return seen;
}

int32_t Released() { return ControllersReleasedEvent.GetID(); }

// Event ids are numbered by the identifier registry.
class QVModelTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { QVIdentifierRegistry::Destroy(); }
};

TEST_F(QVModelTest, BindingTwiceThrowsAndCallsOnCreatedOnce) {
  auto model = std::make_shared<CountingModel>();
  EXPECT_EQ(model->GetSharedThis(), nullptr);
  QVModel::InitShared(model);
  EXPECT_EQ(model->GetSharedThis(), model);
  try {
    QVModel::InitShared(model);
    FAIL() << "a second binding was accepted";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_THROW(QVModel::InitShared(nullptr), QVException);
  EXPECT_EQ(model->created, 1);
}

TEST_F(QVModelTest, AnUnboundModelClosesWithoutAskingOrAnnouncing) {
  CountingModel model;
  const auto seen = Watch(model);
  EXPECT_EQ(model.QueryClose(), 1u);
  model.Close();
  EXPECT_TRUE(std::find(seen->begin(), seen->end(), CloseEvent.GetID()) == seen->end());
  EXPECT_TRUE(std::find(seen->begin(), seen->end(), CloseQueryEvent.GetID()) == seen->end());
}

TEST_F(QVModelTest, OnlyAHandledRefusalKeepsTheModelOpen) {
  struct Case {
    uint32_t handled;
    int32_t word;
    uint32_t expected;
  };
  for (const Case c : {Case{1, 0, 0}, Case{1, 1, 1}, Case{0, 0, 1}}) {
    const auto model = BoundModel();
    std::shared_ptr<QVModel> seenModel;
    model->GetEventSender()->ConnectEvent(CloseQueryEvent.GetID(), [&](QVEvent& event) -> uint32_t {
      QVCloseEventParameter parameter(event);
      seenModel = parameter.GetModel();
      parameter.SetMayClose(c.word);
      parameter.WriteToEvent(event);
      return c.handled;
    });
    EXPECT_EQ(model->QueryClose(), c.expected) << c.handled << " " << c.word;
    EXPECT_EQ(seenModel, model);
  }
}

TEST_F(QVModelTest, AttachingTwiceListsTwiceAndOnlyTheEmptyListAnnouncesRelease) {
  const auto model = BoundModel();
  const auto seen = Watch(*model);
  const auto controller = BoundController();
  model->AttachController(controller);
  model->AttachController(controller);
  model->AttachController(nullptr);
  model->DetachController(controller);
  EXPECT_TRUE(seen->empty());
  model->DetachController(controller);
  EXPECT_EQ(*seen, std::vector<int32_t>{Released()});
}

TEST_F(QVModelTest, DetachingNothingFromAnEmptyModelStillAnnouncesRelease) {
  const auto model = BoundModel();
  const auto seen = Watch(*model);
  model->DetachController(nullptr);
  EXPECT_EQ(*seen, std::vector<int32_t>{Released()});
  // Without handlers the event goes to the default handler.
  const auto quiet = BoundModel();
  quiet->DetachController(nullptr);
  EXPECT_EQ(quiet->fallback, std::vector<int32_t>{Released()});
}

TEST_F(QVModelTest, CloseReleasesControllersBeforeAnnouncingTheClose) {
  const auto model = BoundModel();
  const auto seen = Watch(*model);
  std::weak_ptr<QVController> watched;
  {
    const auto first = BoundController();
    const auto second = BoundController();
    first->SetModel(model);
    second->SetModel(model);
    watched = first;
  }
  EXPECT_FALSE(watched.expired());  // the model holds its controllers
  model->Close();
  EXPECT_EQ(*seen, (std::vector<int32_t>{Released(), CloseEvent.GetID()}));
  EXPECT_TRUE(watched.expired());
}

TEST_F(QVModelTest, SendingStampsTheModelAndRestoresTheEventsSender) {
  const auto model = BoundModel();
  const auto other = BoundModel();
  std::shared_ptr<QVModel> during;
  model->GetEventSender()->ConnectAllEvents([&](QVEvent& event) -> uint32_t {
    during = QVModel::FromEvent(event);
    return 1;
  });
  QVEvent event(7);
  event.SetValue(static_cast<uint32_t>(SenderKey.GetID()), std::shared_ptr<QVModel>(other));
  EXPECT_EQ(model->SendEvent(event), 1u);
  EXPECT_EQ(during, model);
  EXPECT_EQ(QVModel::FromEvent(event), other);
  EXPECT_TRUE(model->fallback.empty());
}

TEST_F(QVModelTest, AThrowingHandlerLeavesTheSenderEntryRestored) {
  const auto model = BoundModel();
  const auto other = BoundModel();
  model->GetEventSender()->ConnectAllEvents(
      [](QVEvent&) -> uint32_t { throw std::runtime_error("handler"); });
  QVEvent event(7);
  event.SetValue(static_cast<uint32_t>(SenderKey.GetID()), std::shared_ptr<QVModel>(other));
  EXPECT_THROW(model->SendEvent(event), std::runtime_error);
  EXPECT_EQ(QVModel::FromEvent(event), other);
}

TEST_F(QVModelTest, FromEventAnswersOnlyForAModelPointer) {
  QVEvent event(7);
  EXPECT_EQ(QVModel::FromEvent(event), nullptr);
  event.SetValue(static_cast<uint32_t>(SenderKey.GetID()), std::string("model"));
  EXPECT_EQ(QVModel::FromEvent(event), nullptr);
  event.SetValue(static_cast<uint32_t>(SenderKey.GetID()), std::make_shared<CountingModel>());
  EXPECT_EQ(QVModel::FromEvent(event), nullptr);  // a pointer of the derived type is another type
}

TEST_F(QVModelTest, TheValueStoreGoesThroughTheModelsOperations) {
  class RedirectingModel : public QVModel {
   public:
    const QVAnyValue& GetVaultValue(uint32_t key) override {
      ++reads;
      return QVModel::GetVaultValue(key);
    }
    int reads = 0;
  };
  RedirectingModel model;
  model.GetValueStore()->SetUInt(3, 9);
  uint32_t value = 0;
  EXPECT_TRUE(model.GetValueStore()->GetUInt(3, value));
  EXPECT_EQ(value, 9u);
  EXPECT_GE(model.reads, 1);
  model.GetValueStore()->RemoveValue(3);
  EXPECT_FALSE(model.GetValueStore()->GetUInt(3, value));
}

}  // namespace
}  // namespace Quivane
