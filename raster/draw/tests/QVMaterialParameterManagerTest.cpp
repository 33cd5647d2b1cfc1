#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBTableRow.h"
#include "foundation/QVException.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/draw/QVMaterialParameterManager.h"

using namespace Quivane;

namespace {

using Manager = QVMaterialParameterManager;

// The manager never looks into a material or a table, so an owner of its own stands in
// for each: the pointer is distinct and counts its references.
template <class T>
std::shared_ptr<T> Stand() {
  auto owner = std::make_shared<int>(0);
  return std::shared_ptr<T>(owner, reinterpret_cast<T*>(owner.get()));
}

struct SCall {
  std::string operation;
  int tag;
  const void* subject;
  const void* db;
  const void* row;
  int32_t flag;
};
std::vector<SCall> g_calls;

class RecordingFactory : public QVMaterialParameterFactory {
 public:
  explicit RecordingFactory(int tag, bool throws = false) : m_tag(tag), m_throws(throws) {}

  void ReadParameters(MaterialPointer m, QVDB& db, QVDBTableRow* row, int32_t flag) override {
    Log({"Read", m_tag, m.get(), &db, row, flag});
  }
  void WriteParameters(MaterialPointer m, QVDB& db, QVDBTableRow* row, int32_t flag) override {
    Log({"Write", m_tag, m.get(), &db, row, flag});
  }
  void Unload(MaterialPointer m) override { Log({"Unload", m_tag, m.get(), nullptr, nullptr, 0}); }
  void PrepareTable(std::shared_ptr<QVDBTable> t) override {
    Log({"Prepare", m_tag, t.get(), nullptr, nullptr, 0});
  }

 private:
  void Log(const SCall& call) {
    g_calls.push_back(call);
    if (m_throws) throw std::runtime_error("factory");
  }
  int m_tag;
  bool m_throws;
};

class QVMaterialParameterManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    Manager::Create();
  }
  void TearDown() override { Manager::Destroy(); }
};

TEST_F(QVMaterialParameterManagerTest, EveryBroadcastReachesEachFactoryInOrder) {
  auto first = std::make_shared<RecordingFactory>(1);
  Manager::Register(first);
  Manager::Register(std::make_shared<RecordingFactory>(2));
  Manager::Register(first);  // twice: called twice
  auto material = Stand<QVMaterial>();
  auto table = Stand<QVDBTable>();
  QVDB db;
  QVDBTableRow row;  // unbound: nothing queued to discard

  Manager::BroadcastRead(material, db, &row, 5);
  Manager::BroadcastWrite(material, db, &row, 0);
  Manager::BroadcastUnload(material);
  Manager::BroadcastPrepare(table);

  const std::vector<std::string> operations = {"Read", "Write", "Unload", "Prepare"};
  ASSERT_EQ(g_calls.size(), 12u);
  for (size_t i = 0; i < g_calls.size(); ++i) {
    const SCall& call = g_calls[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(call.operation, operations[i / 3]);
    EXPECT_EQ(call.tag, std::vector<int>({1, 2, 1})[i % 3]);
    EXPECT_EQ(call.subject, call.operation == "Prepare" ? static_cast<void*>(table.get()) : material.get());
    if (i < 6) {
      EXPECT_EQ(call.db, &db);
      EXPECT_EQ(call.row, &row);
      EXPECT_EQ(call.flag, i < 3 ? 5 : 0);
    }
  }
}

TEST_F(QVMaterialParameterManagerTest, NothingHappensWithoutFactoriesOrWithoutManager) {
  QVDB db;
  Manager::BroadcastRead(nullptr, db, nullptr, 1);
  Manager::Destroy();
  Manager::BroadcastWrite(nullptr, db, nullptr, 1);
  Manager::BroadcastUnload(nullptr);
  Manager::BroadcastPrepare(nullptr);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(Testing::CodeOf([] { Manager::Register(std::make_shared<RecordingFactory>(1)); }), 1);
}

TEST_F(QVMaterialParameterManagerTest, FactoryExceptionEndsTheBroadcastAndReleasesReferences) {
  auto thrower = std::make_shared<RecordingFactory>(1, true);
  Manager::Register(thrower);
  Manager::Register(std::make_shared<RecordingFactory>(2));
  auto material = Stand<QVMaterial>();
  EXPECT_THROW(Manager::BroadcastUnload(material), std::runtime_error);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].tag, 1);
  EXPECT_EQ(material.use_count(), 1);
  EXPECT_EQ(thrower.use_count(), 2);  // ours and the manager's
}

TEST_F(QVMaterialParameterManagerTest, DestroyReleasesTheFactories) {
  auto factory = std::make_shared<RecordingFactory>(1);
  Manager::Register(factory);
  EXPECT_EQ(factory.use_count(), 2);
  Manager::Destroy();
  EXPECT_EQ(factory.use_count(), 1);
}

}  // namespace
