#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "appcore/QVBusyCounter.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVPostedEventReceiver.h"
#include "appcore/application/ApplicationTextTable.h"
#include "appcore/application/QVProgressWindow.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "platform/posix/QVNativeApplication.h"

namespace Quivane {
namespace {

using Legacy::QVNativeApplication;

// Records what the progress window does to an entry's view.
class RecordingEntryView : public QVProgressEntryView {
 public:
  explicit RecordingEntryView(SRect frame) : frame(frame) {}
  SRect GetFrame() const override { return frame; }
  void SetFrame(const SRect& value) override { frame = value; }
  void SetText(const QVString& value) override { text = value; }
  void SetIndeterminate(bool on) override { indeterminate = on; }
  void SetPosition(int64_t value) override { positions.push_back(value); }
  void SetLimit(int64_t value) override { limit = value; }
  void SetCancelEnabled(bool enabled) override { cancelEnabled = enabled; }

  SRect frame;
  QVString text;
  bool indeterminate = false;
  std::vector<int64_t> positions;
  int64_t limit = -1;
  bool cancelEnabled = false;
};

class RecordingHost : public QVProgressWindowHost {
 public:
  std::shared_ptr<QVProgressEntryView> CreateEntryView(int32_t id) override {
    if (failViews) return nullptr;
    // Entries differ in size so that the stacking shows.
    auto view = std::make_shared<RecordingEntryView>(SRect{5, 7, 200 - id % 2 * 50, 37 + id % 2 * 10});
    views[id] = view;
    return view;
  }
  void CreateWindow(const QVString& value) override {
    ++created;
    title = value;
  }
  void AddView(const std::shared_ptr<QVProgressEntryView>& view) override { shown.push_back(view.get()); }
  void RemoveView(const std::shared_ptr<QVProgressEntryView>& view) override {
    std::erase(shown, view.get());
  }
  void SetClientSize(int32_t width, int32_t height) override { clientSize = {width, height}; }
  void ShowWindow() override { ++showCount; }
  void CloseWindow() override { ++closed; }

  std::map<int32_t, std::shared_ptr<RecordingEntryView>> views;
  std::vector<QVProgressEntryView*> shown;
  std::pair<int32_t, int32_t> clientSize{0, 0};
  QVString title;
  int created = 0;
  int showCount = 0;
  int closed = 0;
  bool failViews = false;
};

class QVProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    Legacy::QVNativeApplicationCallbacks callbacks;
    callbacks.postedCall = &QVPostedEventReceiver::Receive;
    ASSERT_NE(
        QVNativeApplication::Create(callbacks, QVString(u"5B0C2E4F-1A2B-4C3D-8E9F-0123456789AC"), 0, nullptr),
        nullptr);
    ApplicationTextTable::Create();
    ApplicationTextTable::Set(ApplicationTextTable::ApplicationTitleKey, QVString(u"Fennivale"));
    CreateBusySignals();
    m_busyConnections.push_back(
        ConnectBusyHandler([this](QVEvent&) { return ++busyBegins, uint32_t{1}; }, BusyBeginEvent.GetID()));
    m_busyConnections.push_back(
        ConnectBusyHandler([this](QVEvent&) { return ++busyEnds, uint32_t{1}; }, BusyEndEvent.GetID()));
    host = std::make_shared<RecordingHost>();
    QVProgressWindow::Create(host);
  }
  void TearDown() override {
    QVProgressWindow::Destroy();
    for (auto& connection : m_busyConnections) connection.disconnect();
    DestroyBusySignals();
    ApplicationTextTable::Destroy();
    QVNativeApplication::Destroy(QVNativeApplication::Get());
    QVEventPool::Destroy();
  }

  static void Drain() {
    while (QVNativeApplication::DrainMessages() == 1 && QVEventPool::GetInstance().GetCount() > 0) {
    }
  }
  RecordingEntryView& View(int32_t id) { return *host->views.at(id); }

  std::shared_ptr<RecordingHost> host;
  int busyBegins = 0;
  int busyEnds = 0;

 private:
  std::vector<QVConnection> m_busyConnections;
};

TEST_F(QVProgressWindowTest, IdsStartAt100AndClosedOnesAreReused) {
  EXPECT_EQ(OpenProgress(0), 100);
  EXPECT_EQ(OpenProgress(0), 101);
  CloseProgress(100);
  EXPECT_EQ(OpenProgress(0), 102);  // 100 is free only once its close was applied
  Drain();
  EXPECT_EQ(OpenProgress(0), 100);
  EXPECT_EQ(OpenProgress(0), 103);
}

TEST_F(QVProgressWindowTest, TwoEntriesStackInOneWindowAndClosingBothClosesItOnce) {
  std::vector<int32_t> windowEvents;
  QVConnection opened = ConnectProgressWindowEvent(
      ProgressWindowOpenEvent.GetID(), [&](QVEvent&) { return windowEvents.push_back(1), uint32_t{1}; });
  QVConnection closedConnection = ConnectProgressWindowEvent(
      ProgressWindowCloseEvent.GetID(), [&](QVEvent&) { return windowEvents.push_back(2), uint32_t{1}; });

  const int32_t first = OpenProgress(1);
  const int32_t second = OpenProgress(0);
  EXPECT_EQ(host->created, 0);  // nothing happens before the user-interface thread runs
  Drain();
  EXPECT_EQ(host->created, 1);
  EXPECT_EQ(host->showCount, 1);
  EXPECT_EQ(host->title, QVString(u"Fennivale"));
  EXPECT_EQ(busyBegins, 1);
  ASSERT_EQ(host->shown.size(), 2u);
  // 100 is 195 wide and 30 high, 101 is 145 wide and 40 high: stacked, x kept.
  EXPECT_EQ(View(first).frame, (SRect{5, 0, 200, 30}));
  EXPECT_EQ(View(second).frame, (SRect{5, 30, 150, 70}));
  EXPECT_EQ(host->clientSize, (std::pair<int32_t, int32_t>{195, 70}));
  EXPECT_TRUE(View(first).cancelEnabled);
  EXPECT_FALSE(View(second).cancelEnabled);

  CloseProgress(first);
  Drain();
  EXPECT_EQ(host->closed, 0);
  EXPECT_EQ(View(second).frame, (SRect{5, 0, 150, 40}));
  EXPECT_EQ(host->clientSize, (std::pair<int32_t, int32_t>{145, 40}));

  CloseProgress(second);
  CloseProgress(second);  // a second close finds no entry
  Drain();
  EXPECT_EQ(host->closed, 1);
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(busyEnds, 1);
  EXPECT_FALSE(IsBusy());
  EXPECT_EQ(windowEvents, (std::vector<int32_t>{1, 2}));
}

TEST_F(QVProgressWindowTest, CancelledEntryStaysDisabledUntilClosed) {
  const int32_t id = OpenProgress(1);
  Drain();
  ASSERT_TRUE(View(id).cancelEnabled);
  EXPECT_EQ(IsProgressCancelled(id), 0);

  QVProgressWindow::Get().ExecuteCancel(id);
  EXPECT_FALSE(View(id).cancelEnabled);
  EXPECT_EQ(IsProgressCancelled(id), 1);
  SetProgressCancelEnabled(id, 1);
  Drain();
  EXPECT_FALSE(View(id).cancelEnabled);
  EXPECT_EQ(IsProgressCancelled(id), 1);

  CloseProgress(id);
  Drain();
  EXPECT_EQ(IsProgressCancelled(id), 0);
  EXPECT_EQ(OpenProgress(1), id);  // the same id starts uncancelled
  Drain();
  SetProgressCancelEnabled(id, 0);
  SetProgressCancelEnabled(id, 1);
  Drain();
  EXPECT_TRUE(View(id).cancelEnabled);
}

TEST_F(QVProgressWindowTest, RequestsFromWorkerThreadsApplyInPostingOrder) {
  constexpr int kThreads = 4;
  constexpr int64_t kSteps = 200;
  std::vector<int32_t> ids(kThreads);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&ids, t] {
      const int32_t id = OpenProgress(0);
      ids[t] = id;
      SetProgressIndeterminate(id, 1);
      SetProgressLimit(id, kSteps);
      for (int64_t step = 1; step <= kSteps; ++step) SetProgressPosition(id, step);
      SetProgressText(id, QVString(u"done"));
    });
  }
  for (auto& worker : workers) worker.join();
  Drain();

  std::vector<int64_t> expected;
  for (int64_t step = 1; step <= kSteps; ++step) expected.push_back(step);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{100, 101, 102, 103}));
  for (int32_t id : ids) {
    EXPECT_EQ(View(id).positions, expected) << id;
    EXPECT_EQ(View(id).limit, kSteps);
    EXPECT_TRUE(View(id).indeterminate);
    EXPECT_EQ(View(id).text, QVString(u"done"));
  }
  EXPECT_EQ(host->created, 1);
  EXPECT_EQ(busyBegins, 1);
}

TEST_F(QVProgressWindowTest, RequestsWithoutAnEntryOrRecordChangeNothing) {
  SetProgressPosition(555, 3);
  SetProgressText(555, QVString(u"lost"));
  Drain();
  EXPECT_TRUE(host->views.empty());
  EXPECT_EQ(host->created, 0);

  QVEvent bare(ProgressWindowEvent.GetID());
  EXPECT_EQ(QVProgressWindow::Get().HandleEvent(bare), 0u);
  QVEvent request(ProgressWindowEvent.GetID());
  request.SetValue(static_cast<uint32_t>(ProgressWindowKindKey.GetID()),
                   SProgressWindowKind{QVProgressWindow::kPosition, 555});
  EXPECT_EQ(QVProgressWindow::Get().HandleEvent(request), 1u);

  // A value of the wrong type is no value.
  const int32_t id = OpenProgress(0);
  Drain();
  QVProgressWindow::Get().PostRequest(QVProgressWindow::kPosition, id, int32_t{9});
  QVProgressWindow::Get().PostRequest(QVProgressWindow::kText, id);
  Drain();
  EXPECT_TRUE(View(id).positions.empty());
  EXPECT_EQ(View(id).text, QVString());
}

TEST_F(QVProgressWindowTest, EntryWithoutAViewStillRunsAndFreesItsId) {
  host->failViews = true;
  const int32_t id = OpenProgress(1);
  SetProgressPosition(id, 5);
  Drain();
  EXPECT_EQ(host->created, 0);
  EXPECT_EQ(busyBegins, 0);
  QVProgressWindow::Get().ExecuteCancel(id);
  EXPECT_EQ(IsProgressCancelled(id), 1);
  CloseProgress(id);
  Drain();
  EXPECT_EQ(IsProgressCancelled(id), 0);
  EXPECT_EQ(busyEnds, 0);
  EXPECT_EQ(OpenProgress(0), id);
}

TEST_F(QVProgressWindowTest, NoInstanceThrowsCode1AndConnectsNothing) {
  QVProgressWindow::Destroy();
  EXPECT_FALSE(ConnectProgressWindowEvent(ProgressWindowOpenEvent.GetID(), [](QVEvent&) {
                 return uint32_t{1};
               }).connected());
  try {
    OpenProgress(0);
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

}  // namespace
}  // namespace Quivane
