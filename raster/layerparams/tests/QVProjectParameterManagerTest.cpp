#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "foundation/QVException.h"
#include "raster/layerparams/QVProjectParameterManager.h"

using namespace Quivane;

namespace {

// The registry never looks into the objects it passes on, so an owner of its own stands
// in for each: the pointer is distinct and counts its references.
template <class T>
std::shared_ptr<T> Stand() {
  auto owner = std::make_shared<int>(0);
  return std::shared_ptr<T>(owner, reinterpret_cast<T*>(owner.get()));
}

// Every call a factory received: its name, the factory's own tag and what it was given.
struct SCall {
  std::string operation;
  int tag;
  std::vector<const void*> arguments;
  long uses;  // use count of the first shared argument while the call ran
};
std::vector<SCall> g_calls;

class RecordingFactory : public QVProjectParameterFactory {
 public:
  explicit RecordingFactory(int tag, int32_t value = 0, int32_t accepts = 1)
      : m_tag(tag), m_value(value), m_accepts(accepts) {}

  void ExtendLayerServices(SLayerServiceTable& table) override { Log("ExtendA", {&table}); }
  void CopyLayerParameters(LayerPointer d, LayerPointer s, uint32_t flag) override {
    Log("CopyLayer", {d.get(), s.get(), Int(flag)}, d.use_count());
  }
  void WriteLayerParameters(LayerPointer l, QVDB& db, QVDBTableRow* row, int32_t extra) override {
    Log("WriteLayer", {l.get(), &db, row, Int(extra)}, l.use_count());
  }
  void ReadLayerParameters(LayerPointer l, QVDB& db, QVDBTableRow* row) override {
    Log("ReadLayer", {l.get(), &db, row}, l.use_count());
  }
  int32_t GetLayerValue(LayerPointer l) override {
    Log("Value", {l.get()}, l.use_count());
    return m_value;
  }
  void WriteLayerData(LayerPointer l, void* writer, std::shared_ptr<QVProgress> p) override {
    Log("WriteLayerData", {l.get(), writer, p.get()}, l.use_count());
  }
  void ReadLayerData(LayerPointer l, void* reader, std::shared_ptr<QVProgress> p) override {
    Log("ReadLayerData", {l.get(), reader, p.get()}, l.use_count());
  }
  void DefineLayerColumns(std::shared_ptr<QVElementScheme> s) override { Log("LayerColumns", {s.get()}); }
  int32_t AcceptsLayer(LayerPointer l) override {
    Log("Accepts", {l.get()}, l.use_count());
    return m_accepts;
  }
  void ExtendCanvasServices(SCanvasServiceTable& table) override { Log("ExtendB", {&table}); }
  void CopyCanvasParameters(CanvasPointer d, CanvasPointer s, uint32_t flag) override {
    Log("CopyCanvas", {d.get(), s.get(), Int(flag)}, d.use_count());
  }
  void WriteCanvasParameters(CanvasPointer c, QVDB& db, QVDBTableRow* row, int32_t extra) override {
    Log("WriteCanvas", {c.get(), &db, row, Int(extra)}, c.use_count());
  }
  void ReadCanvasParameters(CanvasPointer c, QVDB& db, QVDBTableRow* row, int32_t extra) override {
    Log("ReadCanvas", {c.get(), &db, row, Int(extra)}, c.use_count());
  }
  void CanvasLoaded(CanvasPointer c) override { Log("CanvasLoaded", {c.get()}, c.use_count()); }
  void RegisterCanvasBlocks(CanvasPointer c) override { Log("CanvasBlocks", {c.get()}, c.use_count()); }
  void CanvasClearing(CanvasPointer c) override {
    Log("CanvasClearing", {c.get()}, c.use_count());
    if (m_throws) throw std::runtime_error("factory");
  }
  void DefineCanvasColumns(std::shared_ptr<QVElementScheme> s) override { Log("CanvasColumns", {s.get()}); }
  void ExtendProjectServices(SProjectServiceTable& table) override { Log("ExtendC", {&table}); }
  void CopyProjectParameters(ProjectPointer d, ProjectPointer s) override {
    Log("CopyProject", {d.get(), s.get()}, d.use_count());
  }
  void WriteProjectParameters(ProjectPointer p, QVDB& db, QVDBTableRow* row, int32_t extra) override {
    Log("WriteProject", {p.get(), &db, row, Int(extra)}, p.use_count());
  }
  void ReadProjectParameters(ProjectPointer p, QVDB& db, QVDBTableRow* row) override {
    Log("ReadProject", {p.get(), &db, row}, p.use_count());
  }
  void ProjectLoaded(ProjectPointer p) override { Log("ProjectLoaded", {p.get()}, p.use_count()); }

  bool m_throws = false;

 private:
  static const void* Int(int64_t value) { return reinterpret_cast<const void*>(value); }
  void Log(const char* operation, std::vector<const void*> arguments, long uses = 0) {
    g_calls.push_back(SCall{operation, m_tag, std::move(arguments), uses});
  }
  int m_tag;
  int32_t m_value;
  int32_t m_accepts;
};

using Manager = QVProjectParameterManager;

class QVProjectParameterManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    Manager::Create();
  }
  void TearDown() override { Manager::Destroy(); }

  std::vector<int> TagsOf(const std::string& operation) const {
    std::vector<int> tags;
    for (const SCall& call : g_calls) {
      if (call.operation == operation) tags.push_back(call.tag);
    }
    return tags;
  }
};

const void* P(const void* pointer) { return pointer; }
const void* I(int64_t value) { return reinterpret_cast<const void*>(value); }

}  // namespace

TEST_F(QVProjectParameterManagerTest, EveryBroadcastReachesTheFactoriesInOrderWithItsArguments) {
  Manager::Register(std::make_shared<RecordingFactory>(1));
  Manager::Register(std::make_shared<RecordingFactory>(2));
  auto layer = Stand<QVLayer>();
  auto other = Stand<QVLayer>();
  auto canvas = Stand<QVCanvas>();
  auto otherCanvas = Stand<QVCanvas>();
  auto project = Stand<QVProject>();
  auto otherProject = Stand<QVProject>();
  auto scheme = std::shared_ptr<QVElementScheme>(std::make_shared<int>(0), nullptr);
  QVDB db;
  auto* row = reinterpret_cast<QVDBTableRow*>(0x40);
  void* context = reinterpret_cast<void*>(0x80);
  SLayerServiceTable layerTable;
  SCanvasServiceTable canvasTable;
  SProjectServiceTable projectTable;

  struct Case {
    const char* operation;
    std::function<void()> broadcast;
    std::vector<const void*> expected;
  };
  std::vector<Case> cases = {
      {"ExtendA", [&] { Manager::ExtendServiceTableA(layerTable); }, {P(&layerTable)}},
      {"CopyLayer",
       [&] { Manager::CopyLayerParameters(layer, other, 7); },
       {P(layer.get()), P(other.get()), I(7)}},
      {"WriteLayer",
       [&] { Manager::WriteLayerParameters(layer, db, row, 3); },
       {P(layer.get()), P(&db), P(row), I(3)}},
      {"ReadLayer", [&] { Manager::ReadLayerParameters(layer, db, row); }, {P(layer.get()), P(&db), P(row)}},
      {"Value", [&] { Manager::SumLayerValues(layer); }, {P(layer.get())}},
      {"WriteLayerData",
       [&] { Manager::WriteLayerData(layer, context, nullptr); },
       {P(layer.get()), context, nullptr}},
      {"ReadLayerData",
       [&] { Manager::ReadLayerData(layer, context, nullptr); },
       {P(layer.get()), context, nullptr}},
      {"LayerColumns", [&] { Manager::DefineLayerColumns(scheme); }, {P(scheme.get())}},
      {"Accepts", [&] { Manager::AllFactoriesAccept(layer); }, {P(layer.get())}},
      {"ExtendB", [&] { Manager::ExtendServiceTableB(canvasTable); }, {P(&canvasTable)}},
      {"CopyCanvas",
       [&] { Manager::CopyCanvasParameters(canvas, otherCanvas, 1); },
       {P(canvas.get()), P(otherCanvas.get()), I(1)}},
      {"WriteCanvas",
       [&] { Manager::WriteCanvasParameters(canvas, db, row, 5); },
       {P(canvas.get()), P(&db), P(row), I(5)}},
      {"ReadCanvas",
       [&] { Manager::ReadCanvasParameters(canvas, db, row, 6); },
       {P(canvas.get()), P(&db), P(row), I(6)}},
      {"CanvasLoaded", [&] { Manager::CanvasLoaded(canvas); }, {P(canvas.get())}},
      {"CanvasBlocks", [&] { Manager::RegisterCanvasBlocks(canvas); }, {P(canvas.get())}},
      {"CanvasClearing", [&] { Manager::CanvasClearing(canvas); }, {P(canvas.get())}},
      {"CanvasColumns", [&] { Manager::DefineCanvasColumns(scheme); }, {P(scheme.get())}},
      {"ExtendC", [&] { Manager::ExtendServiceTableC(projectTable); }, {P(&projectTable)}},
      {"CopyProject",
       [&] { Manager::CopyProjectParameters(project, otherProject); },
       {P(project.get()), P(otherProject.get())}},
      {"WriteProject",
       [&] { Manager::WriteProjectParameters(project, db, row, 2); },
       {P(project.get()), P(&db), P(row), I(2)}},
      {"ReadProject",
       [&] { Manager::ReadProjectParameters(project, db, row); },
       {P(project.get()), P(&db), P(row)}},
      {"ProjectLoaded", [&] { Manager::ProjectLoaded(project); }, {P(project.get())}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    c.broadcast();
    ASSERT_EQ(g_calls.size(), 2u) << c.operation;
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(g_calls[i].operation, c.operation);
      EXPECT_EQ(g_calls[i].tag, static_cast<int>(i) + 1);
      EXPECT_EQ(g_calls[i].arguments, c.expected) << c.operation;
      // Shared arguments arrive as copies held for the call.
      if (g_calls[i].uses != 0) {
        EXPECT_GE(g_calls[i].uses, 2) << c.operation;
      }
    }
  }
}

TEST_F(QVProjectParameterManagerTest, WithoutFactoriesTheSumIsZeroAndAllAccept) {
  auto layer = Stand<QVLayer>();
  EXPECT_EQ(Manager::SumLayerValues(layer), 0);
  EXPECT_EQ(Manager::AllFactoriesAccept(layer), 1);
}

TEST_F(QVProjectParameterManagerTest, ValuesAddUpAndAcceptanceStopsAtTheFirstRefusal) {
  Manager::Register(std::make_shared<RecordingFactory>(1, 4, 1));
  Manager::Register(std::make_shared<RecordingFactory>(2, 10, 0));
  Manager::Register(std::make_shared<RecordingFactory>(3, -1, 1));
  auto layer = Stand<QVLayer>();
  EXPECT_EQ(Manager::SumLayerValues(layer), 13);
  EXPECT_EQ(Manager::AllFactoriesAccept(layer), 0);
  EXPECT_EQ(TagsOf("Accepts"), (std::vector<int>{1, 2}));
}

TEST_F(QVProjectParameterManagerTest, TheDefaultsOfAFactory) {
  Manager::Register(std::make_shared<QVProjectParameterFactory>());
  auto layer = Stand<QVLayer>();
  EXPECT_EQ(Manager::SumLayerValues(layer), 0);
  EXPECT_EQ(Manager::AllFactoriesAccept(layer), 1);
}

TEST_F(QVProjectParameterManagerTest, AnExceptionEndsTheBroadcast) {
  auto throwing = std::make_shared<RecordingFactory>(1);
  throwing->m_throws = true;
  Manager::Register(throwing);
  Manager::Register(std::make_shared<RecordingFactory>(2));
  EXPECT_THROW(Manager::CanvasClearing(Stand<QVCanvas>()), std::runtime_error);
  EXPECT_EQ(TagsOf("CanvasClearing"), std::vector<int>{1});
}

TEST_F(QVProjectParameterManagerTest, ProjectParametersComeFromTheCallback) {
  EXPECT_EQ(Manager::CreateProjectParameters(), nullptr);
  Manager::SetCreationCallback(
      [](std::shared_ptr<QVProjectParameter>& out) { out = Stand<QVProjectParameter>(); });
  EXPECT_NE(Manager::CreateProjectParameters(), nullptr);
}

TEST_F(QVProjectParameterManagerTest, WithoutTheInstanceOnlyColumnDefinitionsAreQuiet) {
  Manager::Destroy();
  Manager::DefineLayerColumns(nullptr);
  Manager::DefineCanvasColumns(nullptr);
  try {
    Manager::CanvasLoaded(nullptr);
    ADD_FAILURE();
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_THROW(Manager::SumLayerValues(nullptr), QVException);
}
