#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "appcore/QVApplicationModalLoop.h"
#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVDropDataSource.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "appcore/input/QVFormDataEventParameter.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/services/DataFormatRegistry.h"
#include "gui/transfer/QVDragDrop.h"
#include "gui/transfer/QVFreeFormData.h"
#include "gui/view/QVDropSourceEventParameter.h"
#include "gui/view/QVView.h"
#include "platform/headless/QVScriptedDragLoop.h"
#include "platform/posix/TransferFormatTable.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelProbe.h"

using namespace Quivane;

namespace {

QVNamedIdentifier LayerKind{"", "", 0};

SDragPointerState Pointer(int32_t buttons, int32_t keys = 0, int32_t escape = 0) {
  SDragPointerState state;
  state.screenX = 10.5;
  state.screenY = 20.0;
  state.buttons = buttons;
  state.modifierKeys = keys;
  state.escapePressed = escape;
  return state;
}

// A drag whose data another program offers: only the bytes of one format.
class ForeignDragData : public QVDropDataSource {
 public:
  ForeignDragData(int32_t format, QVData data) : m_format(format), m_data(std::move(data)) {}
  bool HasFormat(int32_t formatId) const override { return formatId == m_format; }
  void GetFormats(std::vector<int32_t>& out) const override { out = {m_format}; }
  void GetData(int32_t formatId, QVData& out) const override {
    out = formatId == m_format ? m_data : QVData();
  }
  void GetFileList(std::vector<QVString>& out) const override { out.clear(); }
  std::shared_ptr<QVFreeFormData> GetPayload(int32_t) const override { return nullptr; }

 private:
  int32_t m_format;
  QVData m_data;
};

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    CreateDataFormatRegistry();
  }
  void TearDown() override {
    SetDragLoop(nullptr);
    DestroyDataFormatRegistry();
  }

  std::shared_ptr<QVScriptedDragLoop> Install(std::vector<QVScriptedDragLoop::SStep> steps) {
    auto loop = std::make_shared<QVScriptedDragLoop>(std::move(steps));
    SetDragLoop(loop);
    return loop;
  }

  std::shared_ptr<QVFreeFormData> LayerItem() {
    return std::make_shared<QVFreeFormData>(LayerKind.GetID(), std::make_shared<int>(5));
  }
};

TEST_F(DragDropTest, TheSystemEffectIsReportedWithLinkAsThree) {
  struct SCase {
    int32_t target;
    int32_t expected;
  };
  for (const SCase& c : {SCase{1, 1}, SCase{2, 2}, SCase{4, 3}, SCase{0, 0}}) {
    Install({{Pointer(0), c.target}});
    EXPECT_EQ(StartDragDropDefault(LayerItem(), 7), c.expected) << c.target;
  }
}

TEST_F(DragDropTest, OnlyTheLowThreeBitsOfTheAllowedEffectsReachTheSystem) {
  const auto loop = Install({{Pointer(0), 2}});
  EXPECT_EQ(StartDragDropDefault(LayerItem(), 0x7f), 2);
  EXPECT_EQ(loop->GetRecord().allowedEffects, 7);
}

TEST_F(DragDropTest, TheItemsAreOfferedWithTheProcessMarker) {
  const auto loop = Install({{Pointer(0), 1}});
  loop->SetFormatsReadAtDrop({ProcessStampDataFormat.GetID(), LayerKind.GetID()});
  EXPECT_EQ(StartDragDropDefault(LayerItem(), 1), 1);
  const auto& record = loop->GetRecord();
  EXPECT_EQ(record.offeredFormats, (std::vector<int32_t>{LayerKind.GetID(), ProcessStampDataFormat.GetID()}));
  // The layer is an object of this program: only the marker has bytes for the target.
  ASSERT_EQ(record.dropData.size(), 1u);
  const QVData& marker = record.dropData[0].second;
  const uint32_t pid = static_cast<uint32_t>(getpid());
  ASSERT_EQ(marker.GetSize(), 4);
  EXPECT_EQ(marker.At(0), pid >> 24);
  EXPECT_EQ(marker.At(3), pid & 0xff);
}

TEST_F(DragDropTest, TheDefaultHandlerCancelsGoesOnAndDrops) {
  struct SCase {
    SDragPointerState state;
    int32_t answer;
  };
  const SCase cases[] = {
      {Pointer(1, 0, 1), 3},                                       // Escape
      {Pointer(1 | 2), 3},                                         // right pressed while left held
      {Pointer(1), 1},       {Pointer(4), 1}, {Pointer(0, 4), 2},  // left released while Ctrl held
  };
  for (const SCase& c : cases) {
    const auto loop = Install({{c.state, 2}});
    StartDragDropDefault(LayerItem(), 2);
    ASSERT_EQ(loop->GetRecord().answers.size(), 1u);
    EXPECT_EQ(loop->GetRecord().answers[0], c.answer) << c.state.buttons;
  }
}

TEST_F(DragDropTest, TheSourceHearsEveryStepAndItsAnswersReachTheSystem) {
  const auto loop = Install({{Pointer(1), 2}, {Pointer(1), 2}});
  std::vector<int32_t> kinds;
  std::vector<int32_t> effects;
  const auto handler = [&](QVEvent& event) -> uint32_t {
    kinds.push_back(event.GetEventID());
    SDropSourceRecord record;
    event.GetValue(RecordKey(DropSourceEventParameterKey), record);
    EXPECT_EQ(record.x, 10.5);
    effects.push_back(record.dropEffect);
    if (event.GetEventID() == DropSourceQueryContinue.GetID()) record.dragAction = 1;
    if (event.GetEventID() == DropSourceGiveFeedback.GetID()) record.useDefaultCursors = 0;
    event.SetValue(RecordKey(DropSourceEventParameterKey), record);
    return 1;
  };
  EXPECT_EQ(StartDragDrop({LayerItem()}, 2, handler), 0);  // the script ends without a drop
  const int32_t p = DropSourceDragging.GetID();
  const int32_t q = DropSourceQueryContinue.GetID();
  const int32_t f = DropSourceGiveFeedback.GetID();
  EXPECT_EQ(kinds, (std::vector<int32_t>{p, q, f, p, q, f}));
  EXPECT_EQ(effects, (std::vector<int32_t>{0, 0, 2, 0, 0, 2}));
  EXPECT_EQ(loop->GetRecord().defaultCursorFlags, (std::vector<int32_t>{0, 0}));
}

TEST_F(DragDropTest, AnUnansweredQuestionLeavesTheSystemDefault) {
  const auto loop = Install({{Pointer(1), 1}, {Pointer(0), 1}});
  EXPECT_EQ(StartDragDrop({LayerItem()}, 1, [](QVEvent&) -> uint32_t { return 0; }), 1);
  EXPECT_EQ(loop->GetRecord().answers, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(loop->GetRecord().defaultCursorFlags, (std::vector<int32_t>{1}));
}

TEST_F(DragDropTest, ANestedDragGivesZeroAndTheOuterOneGoesOn) {
  const auto loop = Install({{Pointer(1), 2}, {Pointer(0), 2}});
  int32_t nested = -1;
  int32_t depthInside = 0;
  int32_t modalInside = 0;
  const auto handler = [&](QVEvent& event) -> uint32_t {
    if (event.GetEventID() != DropSourceDragging.GetID() || nested != -1) return 0;
    depthInside = IsDragInProgress();
    modalInside = GetApplicationModalLoopDepth();
    nested = StartDragDropDefault(LayerItem(), 2);
    return 0;
  };
  EXPECT_EQ(StartDragDrop({LayerItem()}, 2, handler), 2);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(loop->GetRunCount(), 1);
  EXPECT_EQ(depthInside, 1);
  EXPECT_EQ(modalInside, 1);
  EXPECT_EQ(IsDragInProgress(), 0);
  EXPECT_EQ(GetApplicationModalLoopDepth(), 0);
}

TEST_F(DragDropTest, DepthAndModalPhaseAreRestoredAfterAnException) {
  Install({{Pointer(1), 2}});
  const auto handler = [](QVEvent&) -> uint32_t { throw std::runtime_error("source failed"); };
  EXPECT_EQ(StartDragDrop({LayerItem()}, 2, handler), 0);
  EXPECT_EQ(IsDragInProgress(), 0);
  EXPECT_EQ(GetApplicationModalLoopDepth(), 0);
  Install({{Pointer(0), 2}});
  EXPECT_EQ(StartDragDropDefault(LayerItem(), 2), 2);
}

TEST_F(DragDropTest, NoLoopOrALoopThatCannotStartGivesZero) {
  EXPECT_EQ(StartDragDropDefault(LayerItem(), 1), 0);
  const auto loop = Install({{Pointer(0), 1}});
  loop->SetCannotStart(true);
  EXPECT_EQ(StartDragDropDefault(LayerItem(), 1), 0);
  EXPECT_EQ(GetApplicationModalLoopDepth(), 0);
}

TEST_F(DragDropTest, ATextDragCarriesTheTextKind) {
  const auto loop = Install({{Pointer(0), 1}});
  const int32_t text = TransferKindString.GetID();
  loop->SetFormatsReadAtDrop({text});
  EXPECT_EQ(StartDragDropShared(std::make_shared<QVString>(u"hi"), 1), 1);
  ASSERT_EQ(loop->GetRecord().offeredFormats.size(), 2u);
  EXPECT_EQ(loop->GetRecord().offeredFormats[0], text);
  // The target reads the text in its clipboard block: UTF-16 units and a zero unit.
  ASSERT_EQ(loop->GetRecord().dropData.size(), 1u);
  const QVData& block = loop->GetRecord().dropData[0].second;
  const uint8_t expected[] = {'h', 0, 'i', 0, 0, 0};
  EXPECT_TRUE(MemoryEqual(block.GetBuffer(), block.GetSize(), expected, 6));
}

TEST_F(DragDropTest, OnlyThisProcesssMarkerCountsAsOwnDrag) {
  QVData own;
  MakeProcessStamp(own);
  QVData other = own;
  other.GetWritableBuffer()[3] ^= 1;
  const int32_t marker = ProcessStampDataFormat.GetID();
  struct SCase {
    ForeignDragData data;
    int32_t expected;
  };
  const SCase cases[] = {{ForeignDragData(marker, own), 1},
                         {ForeignDragData(marker, other), 0},
                         {ForeignDragData(marker, QVData(own.GetBuffer(), 3)), 0},
                         {ForeignDragData(LayerKind.GetID(), own), 0}};
  for (const SCase& c : cases) {
    QVDropTargetEventParameter parameter(DragOverEvent.GetID());
    parameter.SetNativeDropData(&c.data);
    EXPECT_EQ(IsDragFromThisProcess(parameter), c.expected);
  }
}

TEST_F(DragDropTest, TheMarkerFormatIsRegisteredUnderItsName) {
  EXPECT_EQ(IsRegisteredDataFormat(ProcessStampDataFormat.GetID()), 0);
  RegisterDragMarkerFormat();
  EXPECT_EQ(IsRegisteredDataFormat(ProcessStampDataFormat.GetID()), 1);
}

TEST_F(DragDropTest, AFormatNoItemHasBytesForIsAskedOfTheSource) {
  const auto loop = Install({{Pointer(0), 1}});
  const int32_t promised = LayerKind.GetID();
  const int32_t unknown = promised + 1000;
  loop->SetFormatsReadAtDrop({promised, unknown});
  std::vector<int32_t> asked;
  const auto handler = [&](QVEvent& event) -> uint32_t {
    if (event.GetEventID() != FormDataEvent.GetID()) return 0;
    QVFormDataEventParameter request(event);
    asked.push_back(request.GetKind());
    if (request.GetKind() != promised) return 0;
    auto bytes = std::make_shared<QVData>();
    const uint8_t layer[] = {7, 8, 9};
    bytes->Assign(layer, 3);
    request.SetItem(std::make_shared<QVFreeFormData>(promised, bytes));
    request.WriteToEvent(event);
    return 1;
  };
  EXPECT_EQ(StartDragDrop({LayerItem()}, 1, handler), 1);
  // The layer item is an object of this program, so its bytes come from the source; a
  // format nobody answers gives the target nothing.
  EXPECT_EQ(asked, (std::vector<int32_t>{promised, unknown}));
  const auto& dropData = loop->GetRecord().dropData;
  ASSERT_EQ(dropData.size(), 1u);
  EXPECT_EQ(dropData[0].first, promised);
  ASSERT_EQ(dropData[0].second.GetSize(), 3);
  EXPECT_EQ(dropData[0].second.At(2), 9);
}

TEST_F(DragDropTest, AnItemWithItsOwnBytesIsNotAskedOfTheSource) {
  const auto loop = Install({{Pointer(0), 1}});
  loop->SetFormatsReadAtDrop({ProcessStampDataFormat.GetID()});
  int32_t requests = 0;
  const auto handler = [&requests](QVEvent& event) -> uint32_t {
    requests += event.GetEventID() == FormDataEvent.GetID() ? 1 : 0;
    return 0;
  };
  EXPECT_EQ(StartDragDrop({LayerItem()}, 1, handler), 1);
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(loop->GetRecord().dropData.size(), 1u);
}

TEST_F(DragDropTest, CommandsAreDisabledWhileADragRuns) {
  const QVNamedIdentifier command(nullptr, nullptr, 0);
  const uint32_t commandId = static_cast<uint32_t>(command.GetID());
  QVCommandDispatcher dispatcher(0, 0, 1);
  int32_t executed = 0;
  dispatcher.Connect(commandId, [&executed](QVEvent& event) -> uint32_t {
    QVCommandEventParameter parameter(event);
    if (event.GetEventID() == CommandExecuteEvent.GetID()) ++executed;
    parameter.SetEnabled(1);
    parameter.WriteToEvent(event);
    return 1;
  });
  Install({{Pointer(1), 2}, {Pointer(0), 2}});
  uint32_t enabledDuringDrag = 9;
  uint32_t performedDuringDrag = 9;
  const auto handler = [&](QVEvent& event) -> uint32_t {
    if (event.GetEventID() != DropSourceDragging.GetID() || performedDuringDrag != 9) return 0;
    QVCommandEventParameter query(CommandQueryEvent.GetID());
    query.SetCommandID(commandId);
    QVEvent queryEvent;
    query.WriteToEvent(queryEvent);
    PerformCommandEvent(queryEvent);
    enabledDuringDrag = QVCommandEventParameter(queryEvent).IsEnabled();
    performedDuringDrag = PerformCommand(commandId);
    return 0;
  };
  EXPECT_EQ(StartDragDrop({LayerItem()}, 2, handler), 2);
  EXPECT_EQ(enabledDuringDrag, 0u);
  EXPECT_EQ(performedDuringDrag, 0u);
  EXPECT_EQ(executed, 0);
  EXPECT_EQ(PerformCommand(commandId), 1u);
  EXPECT_EQ(executed, 1);
}

// Paints a square of its own and records the draw event it got.
class SnapshotView : public QVView {
 public:
  void PrepareSnapshot(const SRect& rect) override { prepared.push_back(rect); }
  void OnDraw(QVEvent& event) override {
    const QVDrawEventParameter parameter(event);
    update = parameter.GetUpdateRect();
    flags = parameter.GetDrawState();
    colorCount = parameter.GetColorTable() ? parameter.GetColorTable()->size() : 0;
    edgeColor = parameter.GetColor(7).GetRed8();
    parameter.GetGraphicContext()->FillRect(1, 1, 3, 3, QVRGBColor::From8(200, 10, 20),
                                            QVChannel::From8(255));
  }
  std::vector<SRect> prepared;
  SRect update;
  int32_t flags = -1;
  size_t colorCount = 0;
  uint8_t edgeColor = 0;
};

class SnapshotTest : public DragDropTest {
 protected:
  // Images keep their pixels in the process's swap memory.
  void SetUp() override {
    DragDropTest::SetUp();
    ASSERT_EQ(1, InitializeSwapMemory());
    QVApplicationColor::Create();
  }
  void TearDown() override {
    QVApplicationColor::Destroy();
    TerminateSwapMemory();
    DragDropTest::TearDown();
  }
};

TEST_F(SnapshotTest, TheViewDrawsItselfOverTheBackgroundIntoAnImageOfItsSize) {
  QVApplicationColor::Set(1, QVRGBColor::From8(11, 22, 33));
  QVApplicationColor::Set(7, QVRGBColor::From8(77, 0, 0));
  const auto view = QVView::MakeShared<SnapshotView>();
  view->Move(SRect{30, 40, 35, 44});
  const QVVOffscreen::Pointer image = RenderViewToOffscreen(view);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 5u);
  EXPECT_EQ(image->GetHeight(), 4u);
  EXPECT_EQ(image->GetPixelFormat(), QVVOffscreen::kFourChannel);
  EXPECT_EQ(view->prepared, (std::vector<SRect>{SRect{0, 0, 5, 4}}));
  EXPECT_EQ(view->update, (SRect{0, 0, 5, 4}));
  EXPECT_EQ(view->flags, 1);
  EXPECT_EQ(view->colorCount, 17u);
  EXPECT_EQ(view->edgeColor, 77);
  const PixelProbe probe(*image);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const bool square = x >= 1 && x < 3 && y >= 1 && y < 3;
      // Samples run blue, green, red.
      EXPECT_EQ(probe.Image(x, y, 2), square ? 200u : 11u) << x << "," << y;
      EXPECT_EQ(probe.Image(x, y, 0), square ? 20u : 33u) << x << "," << y;
      EXPECT_EQ(probe.Alpha(x, y), 255u) << x << "," << y;
    }
  }
}

TEST_F(SnapshotTest, AViewThatIsGoneGivesNoImage) {
  auto view = QVView::MakeShared<SnapshotView>();
  const std::weak_ptr<QVView> closed = view;
  view.reset();
  EXPECT_EQ(RenderViewToOffscreen(closed), nullptr);
  EXPECT_EQ(RenderViewToOffscreen(std::weak_ptr<QVView>()), nullptr);
}

TEST_F(SnapshotTest, WithoutTheColourTableTheSnapshotFailsWithCodeOne) {
  QVApplicationColor::Destroy();
  const auto view = QVView::MakeShared<SnapshotView>();
  try {
    RenderViewToOffscreen(view);
    ADD_FAILURE() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_EQ(view->flags, -1) << "the view is not asked to draw";
}

TEST(DragDistance, FifteenPixelsOnCountAsADrag) {
  struct SCase {
    SPoint b;
    int32_t expected;
  };
  for (const SCase& c :
       {SCase{{15, 0}, 1}, SCase{{14, 6}, 1}, SCase{{14, 5}, 0}, SCase{{0, -15}, 1}, SCase{{-14, -5}, 0}}) {
    EXPECT_EQ(IsDragDistanceExceeded(SPoint{0, 0}, c.b), c.expected) << c.b.x << "," << c.b.y;
  }
  EXPECT_EQ(IsDragDistanceExceeded(SPoint{INT32_MAX, 0}, SPoint{INT32_MIN, 0}), 1);
}

}  // namespace

TEST_F(DragDropTest, TheProgramsOwnTargetsReadTheDragWhileItRuns) {
  auto loop = std::make_shared<QVScriptedDragLoop>(std::vector<QVScriptedDragLoop::SStep>{{Pointer(1), 1}});
  SetDragLoop(loop);
  const auto layer = LayerItem();
  std::shared_ptr<QVFreeFormData> seen;
  std::vector<int32_t> kinds;
  EXPECT_EQ(StartDragDropItem(layer, 1,
                              [&](QVEvent&) {
                                if (const QVDropDataSource* data = GetProgramDragData()) {
                                  seen = data->GetPayload(LayerKind.GetID());
                                  data->GetFormats(kinds);
                                }
                                return 0u;
                              }),
            0);
  EXPECT_EQ(seen, layer);
  EXPECT_EQ(kinds, (std::vector<int32_t>{LayerKind.GetID(), ProcessStampDataFormat.GetID()}));
  EXPECT_EQ(GetProgramDragData(), nullptr);
}
