#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/QVController.h"
#include "appcore/QVControllerT.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVModel.h"
#include "appcore/QVVault.h"
#include "appcore/QVViewInterface.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

class RecordingModel : public QVModel {
 public:
  void AttachController(const std::shared_ptr<QVController>& controller) override {
    attached.push_back(controller.get());
  }
  void DetachController(const std::shared_ptr<QVController>& controller) override {
    detached.push_back(controller.get());
  }
  std::vector<QVController*> attached;
  std::vector<QVController*> detached;
};

class PlainView : public QVViewInterface {
 public:
  uint32_t DispatchEvent(QVEvent&) override { return 0; }
  void LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) override {}
  QVVault& GetValueStore() override { return store; }

  QVVault store;
};

class ProbeController : public QVController {
 public:
  std::shared_ptr<QVViewInterface> CreateView() override {
    ++createCalls;
    return makeView ? std::make_shared<PlainView>() : nullptr;
  }
  void SetupView(const std::shared_ptr<QVViewInterface>&) override { ++setupCalls; }
  void Initialize() override { ++initializeCalls; }
  void Update() override {
    ++updateCalls;
    QVController::Update();
  }
  uint32_t OnEvent(QVEvent& event) override {
    seenEventIds.push_back(event.GetEventID());
    return onEventResult;
  }

  bool makeView = true;
  int createCalls = 0;
  int setupCalls = 0;
  int initializeCalls = 0;
  int updateCalls = 0;
  uint32_t onEventResult = 0;
  std::vector<int32_t> seenEventIds;
};

class QVControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }

  static std::shared_ptr<ProbeController> MakeInitialised() {
    auto controller = std::make_shared<ProbeController>();
    InitializeController(controller);
    return controller;
  }
};

TEST_F(QVControllerTest, InitializeOnceAndRefuseEmptyOrRepeatedInitialisation) {
  auto controller = MakeInitialised();
  EXPECT_EQ(controller->initializeCalls, 1);
  try {
    InitializeController(controller);
    FAIL() << "second initialisation accepted";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_EQ(controller->initializeCalls, 1);
  try {
    InitializeController(nullptr);
    FAIL() << "empty pointer accepted";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

TEST_F(QVControllerTest, ViewIsCreatedAndSetUpOnceOnFirstUse) {
  auto controller = MakeInitialised();
  EXPECT_FALSE(controller->HasView());
  std::shared_ptr<QVViewInterface> first = controller->GetView();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(controller->HasView());
  EXPECT_EQ(controller->GetView(), first);
  EXPECT_EQ(controller->createCalls, 1);
  EXPECT_EQ(controller->setupCalls, 1);
}

TEST_F(QVControllerTest, ControllerWithoutViewNeverSetsOneUp) {
  auto controller = MakeInitialised();
  controller->makeView = false;
  EXPECT_EQ(controller->GetView(), nullptr);
  EXPECT_EQ(controller->GetView(), nullptr);
  EXPECT_EQ(controller->createCalls, 2);
  EXPECT_EQ(controller->setupCalls, 0);
  EXPECT_FALSE(controller->HasView());
}

TEST_F(QVControllerTest, SetModelMovesTheControllerBetweenModelLists) {
  auto controller = MakeInitialised();
  auto first = std::make_shared<RecordingModel>();
  auto second = std::make_shared<RecordingModel>();
  controller->SetModel(first);
  controller->SetModel(first);
  EXPECT_EQ(controller->updateCalls, 1);
  controller->SetModel(second);
  EXPECT_EQ(first->attached, std::vector<QVController*>{controller.get()});
  EXPECT_EQ(first->detached, std::vector<QVController*>{controller.get()});
  EXPECT_EQ(second->attached, std::vector<QVController*>{controller.get()});
  EXPECT_EQ(controller->GetModel(), second);
  EXPECT_EQ(controller->updateCalls, 2);
}

TEST_F(QVControllerTest, UninitialisedControllerRecordsTheModelWithoutTouchingItsList) {
  auto controller = std::make_shared<ProbeController>();
  auto model = std::make_shared<RecordingModel>();
  controller->SetModel(model);
  EXPECT_EQ(controller->GetModel(), model);
  EXPECT_EQ(controller->updateCalls, 1);
  EXPECT_TRUE(model->attached.empty());
}

TEST_F(QVControllerTest, CloseDetachesOnceAndOnlyWhenBound) {
  auto controller = MakeInitialised();
  controller->Close();
  EXPECT_EQ(controller->updateCalls, 0);
  auto model = std::make_shared<RecordingModel>();
  controller->SetModel(model);
  controller->Close();
  controller->Close();
  EXPECT_EQ(controller->updateCalls, 2);
  EXPECT_EQ(model->detached, std::vector<QVController*>{controller.get()});
  EXPECT_EQ(controller->GetModel(), nullptr);
}

TEST_F(QVControllerTest, UpdateWithoutHandlersFallsBackToOnEvent) {
  auto controller = MakeInitialised();
  controller->SetModel(std::make_shared<RecordingModel>());
  EXPECT_EQ(controller->seenEventIds, std::vector<int32_t>{ControllerUpdateEvent.GetID()});
}

TEST_F(QVControllerTest, HandledUpdateDoesNotReachOnEvent) {
  auto controller = MakeInitialised();
  int handled = 0;
  controller->GetEventSender()->ConnectEvent(ControllerUpdateEvent.GetID(), [&](QVEvent&) -> uint32_t {
    ++handled;
    return 1;
  });
  controller->Update();
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(controller->seenEventIds.empty());
}

TEST_F(QVControllerTest, SendEventStampsTheControllerOnlyDuringDelivery) {
  auto controller = MakeInitialised();
  auto earlier = MakeInitialised();
  std::shared_ptr<QVController> seen;
  controller->GetEventSender()->ConnectAllEvents([&](QVEvent& event) -> uint32_t {
    seen = event.GetController();
    return 0;
  });
  QVEvent event(0x701);
  event.SetController(earlier);
  EXPECT_EQ(controller->SendEvent(event), 0u);
  EXPECT_EQ(seen, controller);
  EXPECT_EQ(event.GetController(), earlier);
  EXPECT_EQ(controller->seenEventIds, std::vector<int32_t>{0x701});

  QVEvent bare(0x702);
  controller->onEventResult = 1;
  EXPECT_EQ(controller->GetEventSender()->Dispatch(bare), 1u);
  EXPECT_FALSE(bare.GetParameters().Contains(static_cast<uint32_t>(EventControllerKey.GetID())));
}

TEST_F(QVControllerTest, StampIsRemovedWhenAHandlerThrows) {
  auto controller = MakeInitialised();
  controller->GetEventSender()->ConnectAllEvents([](QVEvent&) -> uint32_t { throw QVException({3}); });
  QVEvent event(0x703);
  EXPECT_THROW(controller->SendEvent(event), QVException);
  EXPECT_EQ(event.GetController(), nullptr);
}

TEST_F(QVControllerTest, HandlersBoundToADestroyedControllerAreSkipped) {
  struct Listening : ProbeController {
    int heard = 0;
    uint32_t Hear(QVEvent&) {
      ++heard;
      return 1;
    }
  };
  QVEventSender source;
  auto listener = std::make_shared<Listening>();
  InitializeController(listener);
  source.ConnectEvent(0x704, BindEventHandler(listener, &Listening::Hear));
  QVEvent event(0x704);
  EXPECT_EQ(source.Send(event), 1u);
  listener.reset();
  EXPECT_EQ(source.Send(event), 0u);
}

class RedirectingController : public ProbeController {
 public:
  void SetVaultValue(uint32_t key, QVAnyValue& value) override {
    lastSetKey = key;
    QVController::SetVaultValue(key, value);
  }
  const QVAnyValue& GetVaultValue(uint32_t key) override {
    lastGetKey = key;
    return QVController::GetVaultValue(key);
  }
  void RemoveVaultValue(uint32_t key) override { lastRemovedKey = key; }
  uint32_t lastSetKey = 0;
  uint32_t lastGetKey = 0;
  uint32_t lastRemovedKey = 0;
};

TEST_F(QVControllerTest, ValueStoreGoesThroughTheControllersValueOperations) {
  auto controller = std::make_shared<RedirectingController>();
  QVVault* vault = controller->GetValueStore();
  vault->SetUInt(11, 5);
  EXPECT_EQ(controller->lastSetKey, 11u);
  uint32_t out = 0;
  EXPECT_TRUE(vault->GetUInt(11, out));
  EXPECT_EQ(out, 5u);
  EXPECT_EQ(controller->lastGetKey, 11u);
  vault->RemoveValue(11);
  EXPECT_EQ(controller->lastRemovedKey, 11u);
  EXPECT_TRUE(vault->GetUInt(11, out));
}

TEST_F(QVControllerTest, TypedControllerReleasesItsModelOnClose) {
  class TypedController : public QVControllerT<RecordingModel> {
   public:
    void Bind(const std::shared_ptr<RecordingModel>& model) {
      SetTypedModel(model);
      SetModel(model);
    }
    std::shared_ptr<RecordingModel> Typed() const { return GetTypedModel(); }
  };
  auto controller = std::make_shared<TypedController>();
  InitializeController(controller);
  auto model = std::make_shared<RecordingModel>();
  controller->Bind(model);
  EXPECT_EQ(controller->Typed(), model);
  controller->Close();
  EXPECT_EQ(controller->Typed(), nullptr);
  EXPECT_EQ(controller->GetModel(), nullptr);
  EXPECT_EQ(model->detached.size(), 1u);
}

TEST(QVVaultTest, PlainVaultStoresReadsAndRemoves) {
  QVVault vault;
  vault.SetValue(3, std::string("text"));
  uint32_t out = 9;
  EXPECT_FALSE(vault.GetUInt(3, out));
  EXPECT_EQ(out, 0u);
  EXPECT_EQ(vault.GetValue(3).GetType(), typeid(std::string));
  vault.SetUInt(3, -1);
  EXPECT_TRUE(vault.GetUInt(3, out));
  EXPECT_EQ(out, 0xFFFFFFFFu);
  vault.RemoveValue(3);
  EXPECT_FALSE(vault.GetValue(3).HasValue());
}

TEST(QVVaultTest, SetFlagWritesOnlyWhenTheTruthChanges) {
  struct Step {
    bool flag;
    bool expectedWrite;
    uint32_t expectedStored;
  };
  QVVault vault;
  const Step steps[] = {
      {true, true, 1}, {true, false, 1}, {false, true, 0}, {false, false, 0}, {true, true, 1}};
  for (const Step& step : steps) {
    EXPECT_EQ(vault.SetFlag(1, step.flag), step.expectedWrite);
    uint32_t stored = 7;
    EXPECT_TRUE(vault.GetUInt(1, stored));
    EXPECT_EQ(stored, step.expectedStored);
  }
  EXPECT_TRUE(vault.SetFlag(2, false));
  vault.SetUInt(3, 5);
  EXPECT_FALSE(vault.SetFlag(3, true));
  vault.SetValue(4, int32_t{1});
  EXPECT_TRUE(vault.SetFlag(4, true));
}

TEST(QVVaultTest, InvalidStateExceptionCarriesCode2) {
  try {
    ThrowInvalidStateException();
    FAIL();
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 2);
  }
}

}  // namespace
}  // namespace Quivane
