#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "appcore/QVAutoModalMode.h"
#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVModalCommandFilter.h"
#include "appcore/QVModalMode.h"
#include "appcore/QVModalModeManager.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

enum class Note { Begin, Change, End };

// Records every notification of the manager with the previous kind it carried.
class NotificationLog {
 public:
  NotificationLog() {
    Listen(ModalModeBeginEvent, Note::Begin);
    Listen(ModalModeChangeEvent, Note::Change);
    Listen(ModalModeEndEvent, Note::End);
  }
  std::vector<std::pair<Note, int32_t>> notes;

 private:
  void Listen(const QVNamedIdentifier& id, Note note) {
    m_connections.emplace_back(ConnectModalModeHandler(id.GetID(), [this, note](QVEvent& event) -> uint32_t {
      notes.emplace_back(note, GetPreviousModalKind(event));
      return 0;
    }));
  }
  std::vector<boost::signals2::scoped_connection> m_connections;
};

class QVModalModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    CreateModalModeManager();
  }
  void TearDown() override { DestroyModalModeManager(); }
};

using Notes = std::vector<std::pair<Note, int32_t>>;

TEST_F(QVModalModeTest, StackedModesAnnounceBeginChangeAndEnd) {
  NotificationLog log;
  auto a = std::make_unique<QVModalMode>(0, 4);
  auto b = std::make_unique<QVModalMode>(0, 557);
  EXPECT_EQ(GetCurrentModalMode(), b.get());
  EXPECT_EQ(GetCurrentModalKind(), 557u);
  b.reset();
  EXPECT_EQ(GetCurrentModalMode(), a.get());
  a.reset();
  EXPECT_FALSE(IsModalModeActive());
  EXPECT_EQ(log.notes, (Notes{{Note::Begin, 0}, {Note::Change, 4}, {Note::Change, 557}, {Note::End, 4}}));
}

TEST_F(QVModalModeTest, RemovingAModeBelowTheTopChangesNothingCurrent) {
  QVModalMode bottom(0, 1);
  auto middle = std::make_unique<QVModalMode>(0, 2);
  QVModalMode top(0, 3);
  NotificationLog log;
  middle.reset();
  bottom.Unlink();
  EXPECT_TRUE(bottom.IsInactive());
  EXPECT_EQ(GetCurrentModalMode(), &top);
  EXPECT_TRUE(log.notes.empty());
  top.Unlink();
  EXPECT_FALSE(IsModalModeActive());
  EXPECT_EQ(log.notes, (Notes{{Note::End, 3}}));
}

TEST_F(QVModalModeTest, StandaloneModeStaysInactiveUntilActivated) {
  NotificationLog log;
  {
    QVModalMode stroke(1, 3);
    EXPECT_TRUE(stroke.IsInactive());
    EXPECT_FALSE(IsModalModeActive());
  }
  EXPECT_TRUE(log.notes.empty());
  QVModalMode editing(1, 117);
  editing.Activate();
  editing.Activate();
  EXPECT_EQ(GetCurrentModalMode(), &editing);
  EXPECT_EQ(log.notes, (Notes{{Note::Begin, 0}}));
}

TEST_F(QVModalModeTest, ReactivatingALowerModeMovesItToTheTop) {
  QVModalMode a(0, 10);
  QVModalMode b(0, 20);
  QVModalMode c(0, 30);
  NotificationLog log;
  a.Activate();
  EXPECT_EQ(GetCurrentModalMode(), &a);
  c.Unlink();
  EXPECT_EQ(GetCurrentModalMode(), &a);
  a.Unlink();
  EXPECT_EQ(GetCurrentModalMode(), &b);
  b.Unlink();
  EXPECT_EQ(log.notes, (Notes{{Note::Change, 30}, {Note::Change, 10}, {Note::End, 20}}));
}

TEST_F(QVModalModeTest, AutoModalModeHoldsTheModeForItsScope) {
  QVModalMode dialog(1, 4);
  {
    QVAutoModalMode guard(dialog);
    EXPECT_EQ(GetCurrentModalMode(), &dialog);
  }
  EXPECT_TRUE(dialog.IsInactive());
  EXPECT_FALSE(IsModalModeActive());
}

TEST_F(QVModalModeTest, ThrowingNotificationHandlerLeavesAConsistentStack) {
  QVModalMode below(0, 1);
  auto above = std::make_unique<QVModalMode>(0, 2);
  boost::signals2::scoped_connection failing = ConnectModalModeHandler(
      ModalModeChangeEvent.GetID(), [](QVEvent&) -> uint32_t { throw std::runtime_error("handler failed"); });
  EXPECT_THROW(above->Unlink(), std::runtime_error);
  EXPECT_TRUE(above->IsInactive());
  EXPECT_EQ(GetCurrentModalMode(), &below);
  failing.disconnect();
  above->Activate();
  boost::signals2::scoped_connection failingAgain = ConnectModalModeHandler(
      ModalModeChangeEvent.GetID(), [](QVEvent&) -> uint32_t { throw std::runtime_error("handler failed"); });
  EXPECT_NO_THROW(above.reset());
  EXPECT_EQ(GetCurrentModalMode(), &below);
}

TEST_F(QVModalModeTest, CategoryBlockingFollowsTheCurrentKind) {
  struct Case {
    uint32_t kind;
    int32_t category;
    bool expected;
  };
  for (int32_t category : {0, 1, 5, 10, 11}) {
    EXPECT_FALSE(IsCategoryBlocked(category)) << "no mode, category " << category;
  }
  const Case cases[] = {
      {4, 1, false},     {3, 1, true},       {0x800, 10, false}, {0x800, 9, true}, {0xFFC, 0, true},
      {0xFFC, 11, true}, {0xFFC, 10, false}, {557, 1, false},    {557, 2, false},  {557, 3, true},
  };
  for (const Case& c : cases) {
    QVModalMode mode(0, c.kind);
    EXPECT_EQ(IsCategoryBlocked(c.category), c.expected) << c.kind << " " << c.category;
  }
}

TEST_F(QVModalModeTest, EventsReachOnlyTheCurrentModesHandlers) {
  QVEvent click(0x801);
  EXPECT_EQ(SendToCurrentModalMode(click), 0u);
  QVModalMode lower(0, 4);
  int lowerCalls = 0;
  lower.Connect(0x801, [&](QVEvent&) -> uint32_t { return ++lowerCalls, 1; });
  QVModalMode upper(0, 4);
  int upperCalls = 0;
  upper.Connect(0x801, [&](QVEvent&) -> uint32_t { return ++upperCalls, 0; });
  EXPECT_EQ(SendToCurrentModalMode(click), 0u);
  upper.Unlink();
  EXPECT_EQ(SendToCurrentModalMode(click), 1u);
  EXPECT_EQ(upperCalls, 1);
  EXPECT_EQ(lowerCalls, 1);
}

TEST_F(QVModalModeTest, EmptyStackKindIsZeroAndPreviousKindDefaultsToZero) {
  EXPECT_EQ(GetCurrentModalKind(), 0u);
  EXPECT_EQ(GetPreviousModalKind(QVEvent(1)), 0);
}

TEST(QVModalModeManagerTest, AccessWithoutTheManagerFailsWithCode1) {
  QVIdentifierRegistry::Create();
  DestroyModalModeManager();
  try {
    GetModalModeManager();
    FAIL();
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_THROW(IsModalModeActive(), QVException);
  EXPECT_THROW(QVModalMode(0, 4), QVException);
}

// The application's view of the chain: a handler for each command at the bottom.
class QVModalCommandFilterTest : public QVModalModeTest {
 protected:
  static constexpr uint32_t kAllowed = 0x8101;
  static constexpr uint32_t kFurther = 0x8102;
  static constexpr uint32_t kOther = 0x8103;

  void SetUp() override {
    QVModalModeTest::SetUp();
    m_application = std::make_unique<QVCommandDispatcher>(0, 0, 1);
    for (uint32_t command : {kAllowed, kFurther, kOther}) {
      m_application->Connect(command, [this](QVEvent& event) -> uint32_t {
        QVCommandEventParameter parameter(event);
        if (parameter.GetEventID() == static_cast<uint32_t>(CommandQueryEvent.GetID())) {
          parameter.SetEnabled(1);
          parameter.WriteToEvent(event);
        } else {
          executed.push_back(parameter.GetCommandID());
        }
        return 1;
      });
    }
  }
  void TearDown() override {
    m_application.reset();
    QVModalModeTest::TearDown();
  }

  static uint32_t QueryEnabled(uint32_t command) {
    QVCommandEventParameter parameter(CommandQueryEvent.GetID());
    parameter.SetCommandID(command);
    QVEvent event;
    parameter.WriteToEvent(event);
    if (PerformCommandEvent(event) == 0) {
      return 99;
    }
    return QVCommandEventParameter(event).IsEnabled();
  }

  std::vector<uint32_t> executed;

 private:
  std::unique_ptr<QVCommandDispatcher> m_application;
};

TEST_F(QVModalCommandFilterTest, OnlyThePassListOfTheCurrentKindGetsThrough) {
  struct Case {
    uint32_t kind;
    uint32_t allowed;
    uint32_t further;
    uint32_t other;
  };
  const Case cases[] = {
      {0, 1, 0, 0}, {4, 1, 1, 0}, {3, 0, 0, 0}, {6, 0, 0, 0}, {557, 1, 1, 0}, {117, 1, 1, 0}, {556, 1, 1, 0},
  };
  QVModalCommandFilter filter({kAllowed}, {kFurther});
  for (const Case& c : cases) {
    QVModalMode mode(0, c.kind);
    EXPECT_EQ(QueryEnabled(kAllowed), c.allowed) << c.kind;
    EXPECT_EQ(QueryEnabled(kFurther), c.further) << c.kind;
    EXPECT_EQ(QueryEnabled(kOther), c.other) << c.kind;
    executed.clear();
    PerformCommand(kAllowed);
    PerformCommand(kFurther);
    PerformCommand(kOther);
    std::vector<uint32_t> expected;
    if (c.allowed) expected.push_back(kAllowed);
    if (c.further) expected.push_back(kFurther);
    EXPECT_EQ(executed, expected) << c.kind;
  }
  EXPECT_EQ(QueryEnabled(kOther), 1u);
}

TEST_F(QVModalCommandFilterTest, ChangingModesRefillsThePassListAndTheEndReleasesEverything) {
  QVModalCommandFilter filter({kAllowed}, {kFurther});
  QVModalMode dialog(0, 4);
  EXPECT_EQ(QueryEnabled(kFurther), 1u);
  {
    QVModalMode stroke(0, 3);
    EXPECT_EQ(QueryEnabled(kAllowed), 0u);
    // A dispatcher linked after the mode began sits in front of the filter.
    QVCommandDispatcher editBox(0, 0, 1);
    EXPECT_EQ(QueryEnabled(kAllowed), 0u);
  }
  EXPECT_EQ(QueryEnabled(kAllowed), 1u);
  EXPECT_EQ(QueryEnabled(kFurther), 1u);
  EXPECT_EQ(QueryEnabled(kOther), 0u);
  dialog.Unlink();
  EXPECT_EQ(QueryEnabled(kOther), 1u);
  EXPECT_EQ(PerformCommand(kOther), 1u);
  EXPECT_EQ(executed, std::vector<uint32_t>{kOther});
}

}  // namespace
}  // namespace Quivane
