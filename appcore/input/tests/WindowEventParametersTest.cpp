#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appcore/QVCloseEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVVault.h"
#include "appcore/QVViewInterface.h"
#include "appcore/input/PaletteTabEvent.h"
#include "appcore/input/QVApplicationStateEventParameter.h"
#include "appcore/input/QVDescriptionEventParameter.h"
#include "appcore/input/QVDeviceEventParameter.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVDropDataSource.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "appcore/input/QVFormDataEventParameter.h"
#include "appcore/input/QVMenuEventParameter.h"
#include "appcore/input/QVToolTipEventParameter.h"
#include "appcore/input/QVWorkViewEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

// A distinct shared pointer to a type the parameters only hold by pointer (images, menus,
// transfer items, windows): it is compared, never dereferenced.
template <class T>
std::shared_ptr<T> Token() {
  auto holder = std::make_shared<int>(0);
  return std::shared_ptr<T>(holder, reinterpret_cast<T*>(holder.get()));
}

class WindowEventParametersTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { SetProgramDragData(nullptr); }
};

// A view that records the events delivered to it.
class RecordingView : public QVViewInterface {
 public:
  void LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) override {}
  QVVault& GetValueStore() override { return valueStore; }
  QVVault valueStore;
  uint32_t DispatchEvent(QVEvent& event) override {
    events.push_back(event);
    return 1;
  }
  std::vector<QVEvent> events;
};

// Dragged data offering a fixed set of kinds, each with its bytes and an item, plus files.
class FakeDragData : public QVDropDataSource {
 public:
  FakeDragData(std::map<int32_t, QVData> kinds, std::vector<QVString> files, bool ownItems)
      : m_kinds(std::move(kinds)), m_files(std::move(files)) {
    if (!ownItems) return;
    for (const auto& entry : m_kinds) m_items[entry.first] = Token<QVFreeFormData>();
  }

  bool HasFormat(int32_t formatId) const override { return m_kinds.count(formatId) != 0; }
  void GetFormats(std::vector<int32_t>& out) const override {
    out.clear();
    for (const auto& entry : m_kinds) out.push_back(entry.first);
  }
  void GetData(int32_t formatId, QVData& out) const override {
    const auto found = m_kinds.find(formatId);
    out = found != m_kinds.end() ? found->second : QVData();
  }
  void GetFileList(std::vector<QVString>& out) const override { out = m_files; }
  std::shared_ptr<QVFreeFormData> GetPayload(int32_t formatId) const override {
    const auto found = m_items.find(formatId);
    return found != m_items.end() ? found->second : nullptr;
  }
  std::shared_ptr<QVFreeFormData> ItemOf(int32_t formatId) const { return m_items.at(formatId); }

 private:
  std::map<int32_t, QVData> m_kinds;
  std::vector<QVString> m_files;
  std::map<int32_t, std::shared_ptr<QVFreeFormData>> m_items;
};

QVData Bytes(const char* text) {
  return QVData(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

std::string Text(const QVData& data) {
  return std::string(reinterpret_cast<const char*>(data.GetBuffer()), static_cast<size_t>(data.GetSize()));
}

TEST_F(WindowEventParametersTest, DrawRecordRoundTripsAndSharesTheColourTable) {
  auto table = std::make_shared<std::vector<QVRGBColor>>(16, QVRGBColor::From8(1, 2, 3));
  QVDrawEventParameter written(DrawEvent.GetID());
  written.SetColorTable(table);
  written.SetUpdateRect(SRect{1, 2, 3, 4});
  written.SetDrawState(5);
  QVEvent event;
  written.WriteToEvent(event);
  QVDrawEventParameter read(event);
  EXPECT_EQ(read.GetEventID(), DrawEvent.GetID());
  EXPECT_EQ(read.GetUpdateRect(), (SRect{1, 2, 3, 4}));
  EXPECT_EQ(read.GetDrawState(), 5);
  read.SetColor(5, QVRGBColor::From8(200, 100, 50));
  EXPECT_EQ((*table)[5].GetRed8(), 200);
  EXPECT_EQ(read.GetColor(5).GetGreen8(), 100);
  EXPECT_EQ(read.GetColor(6).GetRed8(), 1);
  EXPECT_EQ(QVDrawEventParameter::IsDrawEvent(DrawEvent.GetID()), 1);
  EXPECT_EQ(QVDrawEventParameter::IsDrawEvent(CloseEvent.GetID()), 0);
}

TEST_F(WindowEventParametersTest, DrawColourWithoutTableOrPastItsEndIsTheDefaultBlack) {
  QVDrawEventParameter parameter(DrawEvent.GetID());
  parameter.SetColor(5, QVRGBColor::From8(255, 255, 255));
  const QVRGBColor& none = parameter.GetColor(5);
  EXPECT_EQ(none.GetRed(), 0u);
  EXPECT_EQ(none.GetGreen(), 0u);
  EXPECT_EQ(none.GetBlue(), 0u);

  auto table = std::make_shared<std::vector<QVRGBColor>>(4, QVRGBColor::From8(9, 9, 9));
  parameter.SetColorTable(table);
  parameter.SetColor(4, QVRGBColor::From8(255, 255, 255));
  EXPECT_EQ(table->size(), 4u);
  for (const QVRGBColor& color : *table) EXPECT_EQ(color.GetRed8(), 9);
  EXPECT_EQ(parameter.GetColor(4).GetRed(), 0u);
  EXPECT_EQ(parameter.GetColor(0xFFFFFFFFu).GetRed(), 0u);
}

TEST_F(WindowEventParametersTest, UnansweredCloseQueryCloses) {
  auto view = std::make_shared<RecordingView>();
  QVCloseEventParameter query(CloseQueryEvent.GetID());
  query.SetView(view);
  EXPECT_EQ(query.GetMayClose(), 1);
  QVEvent event;
  query.WriteToEvent(event);
  // Nobody answers; the closing object reads the parameter back.
  const QVCloseEventParameter answer(event);
  EXPECT_EQ(answer.GetMayClose(), 1);
  EXPECT_EQ(answer.GetView(), view);
}

TEST_F(WindowEventParametersTest, RefusedCloseQueryTravelsBack) {
  auto window = Token<QVWindowInterface>();
  QVCloseEventParameter query(CloseQueryEvent.GetID());
  query.SetWindow(window);
  QVEvent event;
  query.WriteToEvent(event);
  QVCloseEventParameter handler(event);
  handler.SetMayClose(0);
  handler.WriteToEvent(event);
  const QVCloseEventParameter answer(event);
  EXPECT_EQ(answer.GetMayClose(), 0);
  EXPECT_EQ(answer.GetWindow(), window);
  EXPECT_EQ(QVCloseEventParameter::IsCloseEvent(CloseEvent.GetID()), 1);
  EXPECT_EQ(QVCloseEventParameter::IsCloseEvent(DrawEvent.GetID()), 0);
}

// Members that store their record whatever their id: built with a foreign id they get id
// 0, yet the record goes into the event.
TEST_F(WindowEventParametersTest, MembersStoreTheirRecordForAnyId) {
  const int32_t foreign = DeviceChangeEvent.GetID();
  const struct {
    const char* name;
    const QVNamedIdentifier* key;
    std::function<int32_t(QVEvent&)> write;
  } cases[] = {
      {"draw", &DrawEventKey,
       [&](QVEvent& e) {
         QVDrawEventParameter p(foreign);
         p.WriteToEvent(e);
         return p.GetEventID();
       }},
      {"close", &CloseEventKey,
       [&](QVEvent& e) {
         QVCloseEventParameter p(foreign);
         p.WriteToEvent(e);
         return p.GetEventID();
       }},
      {"menu", &MenuEventKey,
       [&](QVEvent& e) {
         QVMenuEventParameter p(foreign);
         p.WriteToEvent(e);
         return p.GetEventID();
       }},
      {"description", &DescriptionEventKey,
       [&](QVEvent& e) {
         QVDescriptionEventParameter p(foreign);
         p.WriteToEvent(e);
         return p.GetEventID();
       }},
      {"work view", &WorkViewEventKey,
       [&](QVEvent& e) {
         QVWorkViewEventParameter p(foreign);
         p.WriteToEvent(e);
         return p.GetEventID();
       }},
      {"tool tip", &ToolTipEventKey,
       [&](QVEvent& e) {
         QVToolTipEventParameter p(foreign);
         p.WriteToEvent(e);
         return p.GetEventID();
       }},
      {"form data", &FormDataEventKey,
       [&](QVEvent& e) {
         QVFormDataEventParameter p(foreign);
         p.WriteToEvent(e);
         return p.GetEventID();
       }},
      {"application state", &ApplicationStateEventKey,
       [&](QVEvent& e) {
         QVApplicationStateEventParameter p(foreign);
         p.WriteToEvent(e);
         return p.GetEventID();
       }},
      {"device", &DeviceEventKey,
       [&](QVEvent& e) {
         QVDeviceEventParameter p(DrawEvent.GetID());
         p.WriteToEvent(e);
         return p.GetEventID();
       }},
  };
  for (const auto& c : cases) {
    QVEvent event(99);
    EXPECT_EQ(c.write(event), 0) << c.name;
    EXPECT_EQ(event.GetEventID(), 0) << c.name;
    EXPECT_TRUE(event.GetParameters().Contains(static_cast<uint32_t>(c.key->GetID()))) << c.name;
  }
}

TEST_F(WindowEventParametersTest, DropTargetWithAForeignIdHasIdZeroAndWritesNoRecord) {
  QVDropTargetEventParameter parameter(DeviceChangeEvent.GetID());
  EXPECT_EQ(parameter.GetEventID(), 0);
  QVEvent event(DeviceChangeEvent.GetID());
  parameter.WriteToEvent(event);
  EXPECT_EQ(event.GetEventID(), 0);
  EXPECT_FALSE(event.GetParameters().Contains(static_cast<uint32_t>(DropTargetEventKey.GetID())));
}

TEST_F(WindowEventParametersTest, DropTargetRecordRoundTrips) {
  QVDropTargetEventParameter written(QVDropTargetEventParameter::EventIdFromNativeKind(4));
  EXPECT_EQ(written.GetEventID(), DropEvent.GetID());
  written.SetWindowPosition(SPointD{-2.5, 7.75});
  written.SetViewPosition(SPointD{-0.5, 3.9});
  written.SetButtons(1);
  written.SetModifierKeys(4);
  written.SetAllowedEffects(3);
  written.SetEffect(2);
  QVEvent event;
  written.WriteToEvent(event);
  const QVDropTargetEventParameter read(event);
  EXPECT_EQ(read.GetEventID(), DropEvent.GetID());
  EXPECT_EQ(read.GetPoint(), (SPoint{0, 3}));
  EXPECT_EQ(read.GetWindowPoint(), (SPoint{-2, 7}));
  EXPECT_EQ(read.GetButtons(), 1);
  EXPECT_EQ(read.GetModifierKeys(), 4u);
  EXPECT_EQ(read.GetAllowedEffects(), 3);
  EXPECT_EQ(read.GetEffect(), 2);
  EXPECT_EQ(QVDropTargetEventParameter::EventIdFromNativeKind(1), DragOverEvent.GetID());
  EXPECT_EQ(QVDropTargetEventParameter::EventIdFromNativeKind(2), DragEnterEvent.GetID());
  EXPECT_EQ(QVDropTargetEventParameter::EventIdFromNativeKind(3), DragLeaveEvent.GetID());
  EXPECT_EQ(QVDropTargetEventParameter::EventIdFromNativeKind(5), 0);
}

TEST_F(WindowEventParametersTest, DropFromAnotherProgramIsReadFromTheNativeData) {
  const FakeDragData native({{13, Bytes("native text")}}, {QVString("/tmp/a.png")}, false);
  const FakeDragData own({{21, Bytes("own item")}}, {QVString("/tmp/own.png")}, true);
  SetProgramDragData(&own);
  QVDropTargetEventParameter parameter(DragEnterEvent.GetID());
  parameter.SetNativeDropData(&native);
  EXPECT_TRUE(parameter.HasFormat(13));
  EXPECT_FALSE(parameter.HasFormat(21));
  std::vector<int32_t> formats{99};
  parameter.GetFormats(formats);
  EXPECT_EQ(formats, (std::vector<int32_t>{13}));
  QVData data = Bytes("stale");
  parameter.GetData(13, data);
  EXPECT_EQ(Text(data), "native text");
  EXPECT_EQ(parameter.GetProgramPayload(13), nullptr);
  std::vector<QVString> files;
  parameter.GetFileList(files);
  EXPECT_EQ(files, (std::vector<QVString>{QVString("/tmp/a.png")}));
}

TEST_F(WindowEventParametersTest, DropFromThisProgramIsReadFromItsOwnDataObject) {
  const FakeDragData native({{13, Bytes("native text")}}, {QVString("/tmp/a.png")}, false);
  const FakeDragData own({{21, Bytes("own item")}}, {QVString("/tmp/own.png")}, true);
  SetProgramDragData(&own);
  QVDropTargetEventParameter parameter(DropEvent.GetID());
  parameter.SetNativeDropData(&native);
  parameter.SetFromThisProgram(1);
  EXPECT_TRUE(parameter.HasFormat(21));
  EXPECT_FALSE(parameter.HasFormat(13));
  std::vector<int32_t> formats;
  parameter.GetFormats(formats);
  EXPECT_EQ(formats, (std::vector<int32_t>{21}));
  QVData data;
  parameter.GetData(21, data);
  EXPECT_EQ(Text(data), "own item");
  data = Bytes("stale");
  parameter.GetData(13, data);
  EXPECT_EQ(data.GetSize(), 0);
  EXPECT_EQ(parameter.GetProgramPayload(21), own.ItemOf(21));
  ASSERT_NE(parameter.GetProgramPayload(21), nullptr);
  EXPECT_EQ(parameter.GetProgramPayload(13), nullptr);
  std::vector<QVString> files;
  parameter.GetFileList(files);
  EXPECT_EQ(files, (std::vector<QVString>{QVString("/tmp/own.png")}));
}

TEST_F(WindowEventParametersTest, DropWithNothingToReadFindsNothing) {
  QVDropTargetEventParameter parameter(DragOverEvent.GetID());
  parameter.SetFromThisProgram(1);  // the program's drag already ended
  EXPECT_FALSE(parameter.HasFormat(13));
  std::vector<int32_t> formats{1};
  parameter.GetFormats(formats);
  EXPECT_TRUE(formats.empty());
  QVData data = Bytes("stale");
  parameter.GetData(13, data);
  EXPECT_EQ(data.GetSize(), 0);
  std::vector<QVString> files{QVString("x")};
  parameter.GetFileList(files);
  EXPECT_TRUE(files.empty());
}

TEST_F(WindowEventParametersTest, ToolTipTextIsEmptyUntilAnswered) {
  QVToolTipEventParameter request(ToolTipRequestEvent.GetID());
  request.SetNativeContext(0xABCDEF0123ull);
  request.SetWindowPosition(SPointD{5.0, 6.0});
  QVEvent event;
  request.WriteToEvent(event);
  QVString text("stale");
  QVToolTipEventParameter(event).GetText(text);
  EXPECT_EQ(text, QVString());

  QVToolTipEventParameter handler(event);
  EXPECT_TRUE(handler.SetEventID(ToolTipViewRequestEvent.GetID()));
  EXPECT_FALSE(handler.SetEventID(DrawEvent.GetID()));
  handler.SetState(3);
  handler.SetText(QVString("Brush size"));
  handler.WriteToEvent(event);
  const QVToolTipEventParameter answer(event);
  answer.GetText(text);
  EXPECT_EQ(text, QVString("Brush size"));
  EXPECT_EQ(answer.GetEventID(), ToolTipViewRequestEvent.GetID());
  EXPECT_EQ(answer.GetNativeContext(), 0xABCDEF0123ull);
  EXPECT_EQ(answer.GetState(), 3);
  EXPECT_EQ(answer.GetWindowPosition(), (SPointD{5.0, 6.0}));
}

TEST_F(WindowEventParametersTest, DescriptionCarriesItsSettings) {
  QVDictionary settings;
  settings.SetInt64(QVString("size"), 12);
  QVDescriptionEventParameter apply(DescriptionApplyEvent.GetID());
  apply.SetDictionary(settings);
  QVEvent event;
  apply.WriteToEvent(event);
  QVDictionary out;
  QVDescriptionEventParameter(event).GetDictionary(out);
  int64_t size = 0;
  EXPECT_TRUE(out.GetInt64(size, QVString("size")));
  EXPECT_EQ(size, 12);
  EXPECT_TRUE(QVDescriptionEventParameter::IsDescriptionEvent(DescriptionQueryEvent.GetID()));
  EXPECT_FALSE(QVDescriptionEventParameter::IsDescriptionEvent(DrawEvent.GetID()));
}

TEST_F(WindowEventParametersTest, SmallMembersRoundTrip) {
  auto menu = Token<QVMenu>();
  QVMenuEventParameter menuAnswer(MenuEvent.GetID());
  menuAnswer.SetMenu(menu);
  QVEvent menuEvent;
  menuAnswer.WriteToEvent(menuEvent);
  EXPECT_EQ(QVMenuEventParameter(menuEvent).GetMenu(), menu);

  auto work = std::make_shared<RecordingView>();
  auto parent = std::make_shared<RecordingView>();
  QVWorkViewEventParameter current(WorkViewEvent.GetID());
  current.SetWorkView(work);
  current.SetParentView(parent);
  QVEvent workEvent;
  current.WriteToEvent(workEvent);
  const QVWorkViewEventParameter readWork(workEvent);
  EXPECT_EQ(readWork.GetWorkView(), work);
  EXPECT_EQ(readWork.GetParentView(), parent);
  EXPECT_EQ(QVWorkViewEventParameter::IsWorkViewEvent(WorkViewEvent.GetID()), 1);

  auto item = Token<QVFreeFormData>();
  QVFormDataEventParameter form(FormDataEvent.GetID());
  form.SetKind(42);
  form.SetItem(item);
  QVEvent formEvent;
  form.WriteToEvent(formEvent);
  const QVFormDataEventParameter readForm(formEvent);
  EXPECT_EQ(readForm.GetKind(), 42);
  EXPECT_EQ(readForm.GetItem(), item);
  EXPECT_EQ(QVFormDataEventParameter(menuEvent).GetItem(), nullptr);

  QVApplicationStateEventParameter state(ApplicationStateEvent.GetID());
  state.SetActive(1);
  QVEvent stateEvent;
  state.WriteToEvent(stateEvent);
  EXPECT_EQ(QVApplicationStateEventParameter(stateEvent).GetActive(), 1);
  EXPECT_EQ(QVApplicationStateEventParameter(stateEvent).GetEventID(), ApplicationStateEvent.GetID());

  QVEvent deviceEvent;
  QVDeviceEventParameter(DeviceChangeEvent.GetID()).WriteToEvent(deviceEvent);
  EXPECT_EQ(QVDeviceEventParameter(deviceEvent).GetEventID(), DeviceChangeEvent.GetID());
  EXPECT_EQ(QVDeviceEventParameter(stateEvent).GetEventID(), 0);
}

TEST_F(WindowEventParametersTest, PaletteTabEventsCarryOneValueEach) {
  auto view = std::make_shared<RecordingView>();
  auto icon = Token<QVPiece>();
  auto second = Token<QVPiece>();
  SendPaletteTabIcon(view, icon);
  SendPaletteTabTitle(view, QVString("Layers"));
  SendPaletteTabSecondIcon(view, second);
  ASSERT_EQ(view->events.size(), 3u);
  for (const QVEvent& event : view->events) EXPECT_EQ(event.GetEventID(), PaletteTabEvent.GetID());

  std::shared_ptr<QVPiece> piece;
  QVString title("stale");
  EXPECT_TRUE(GetPaletteTabIcon(view->events[0], piece));
  EXPECT_EQ(piece, icon);
  EXPECT_FALSE(GetPaletteTabTitle(view->events[0], title));
  EXPECT_EQ(title, QVString());

  piece = icon;
  EXPECT_TRUE(GetPaletteTabTitle(view->events[1], title));
  EXPECT_EQ(title, QVString("Layers"));
  EXPECT_FALSE(GetPaletteTabIcon(view->events[1], piece));
  EXPECT_EQ(piece, nullptr);
  piece = icon;
  EXPECT_FALSE(GetPaletteTabSecondIcon(view->events[1], piece));
  EXPECT_EQ(piece, nullptr);

  EXPECT_TRUE(GetPaletteTabSecondIcon(view->events[2], piece));
  EXPECT_EQ(piece, second);
  EXPECT_FALSE(GetPaletteTabIcon(view->events[2], piece));
}

TEST_F(WindowEventParametersTest, PaletteTabEventToNoViewSendsNothing) {
  const std::shared_ptr<QVViewInterface> none;
  SendPaletteTabIcon(none, Token<QVPiece>());
  SendPaletteTabTitle(none, QVString("x"));
  SendPaletteTabSecondIcon(none, Token<QVPiece>());
  SUCCEED();  // nothing to deliver to and nothing thrown
}

}  // namespace
}  // namespace Quivane
