#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

const QVString kIdentifier(u"742DEA58-ED6B-4402-BC11-20DFC6D08040");

// What the callbacks saw, reset by each test.
struct SSeen {
  std::vector<std::u16string> files;
  std::vector<uint64_t> postedCalls;
  std::vector<int32_t> quitKinds;
  int32_t quitAnswer = 1;
  int createResult = 1;
  int destroyed = 0;
  int exited = 0;
  uint32_t postedCallThread = 0;
};
SSeen g_seen;

QVNativeApplicationCallbacks Callbacks() {
  QVNativeApplicationCallbacks callbacks;
  callbacks.exit = [] { ++g_seen.exited; };
  callbacks.create = [](QVNativeApplication*) { return g_seen.createResult; };
  callbacks.destroy = [](QVNativeApplication*) { ++g_seen.destroyed; };
  callbacks.start = [](QVNativeApplication*, SNativeStartRecord* record) {
    for (const auto& file : record->GetFiles()) g_seen.files.push_back(file->ToU16String());
  };
  callbacks.quit = [](QVNativeApplication*, SNativeQuitRecord* record) {
    g_seen.quitKinds.push_back(record->kind);
    if (record->kind == SNativeQuitRecord::kQuery) record->answer = g_seen.quitAnswer;
  };
  callbacks.postedCall = [](QVNativeApplication* application, uint64_t value) {
    g_seen.postedCalls.push_back(value);
    g_seen.postedCallThread = QVMessageQueue::CurrentThreadId();
    if (value == 99) QVNativeApplication::RequestQuit(application);
  };
  return callbacks;
}

// Each test process gets a private folder for the single-instance lock and socket: tests run
// side by side, and a lock held by another test process would make this one a second instance.
class NativeApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-native-app-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_private = pattern;
    setenv("QV_INTERPROCESS_DIR", m_private.c_str(), 1);
    g_seen = SSeen();
    QVNativeApplication::SetCommandLine({});
  }
  void TearDown() override {
    QVNativeApplication::Destroy(QVNativeApplication::Get());
    unsetenv("QV_INTERPROCESS_DIR");
    std::filesystem::remove_all(m_private);
  }

 private:
  std::string m_private;
};

}  // namespace

TEST_F(NativeApplicationTest, CreationRefusesBadIdentifiersASecondRecordAndARefusingCallback) {
  EXPECT_EQ(QVNativeApplication::Create(Callbacks(), QVString(u"not-a-uuid"), 1, nullptr), nullptr);
  EXPECT_EQ(QVNativeApplication::Create(Callbacks(), QVString(u"{742DEA58-ED6B-4402-BC11-20DFC6D08040}"), 1,
                                        nullptr),
            nullptr);
  g_seen.createResult = 0;
  EXPECT_EQ(QVNativeApplication::Create(Callbacks(), kIdentifier, 1, nullptr), nullptr);
  EXPECT_EQ(g_seen.destroyed, 0);  // the destroy slot is not installed before create succeeds
  EXPECT_EQ(QVNativeApplication::Get(), nullptr);
  EXPECT_FALSE(QVNativeApplication::PostCall(1, false));

  g_seen.createResult = 1;
  int user = 7;
  QVNativeApplication* application = QVNativeApplication::Create(Callbacks(), kIdentifier, 1, &user);
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(QVNativeApplication::Create(Callbacks(), kIdentifier, 1, nullptr), nullptr);
  EXPECT_EQ(QVNativeApplication::GetUserData(application), &user);
  QVString identifier;
  ASSERT_TRUE(QVNativeApplication::GetIdentifier(application, identifier));
  EXPECT_TRUE(QVString::IsEqual(identifier, kIdentifier));
}

TEST_F(NativeApplicationTest, RunHandsLaunchFilesLastFirstAndEndsWithTheQuitCode) {
  QVNativeApplication::SetCommandLine({"P", "Q", "R"});
  QVNativeApplication* application = QVNativeApplication::Create(Callbacks(), kIdentifier, 1, nullptr);
  ASSERT_NE(application, nullptr);
  std::thread worker([] {
    for (uint64_t v = 1; v <= 3; ++v) EXPECT_TRUE(QVNativeApplication::PostCall(v, false));
    EXPECT_TRUE(QVNativeApplication::PostCall(99, true));  // the call requests the quit
  });
  EXPECT_EQ(QVNativeApplication::Run(application), 1);
  worker.join();
  EXPECT_EQ(g_seen.files, (std::vector<std::u16string>{u"R", u"Q", u"P"}));
  EXPECT_EQ(g_seen.postedCalls, (std::vector<uint64_t>{1, 2, 3, 99}));
  EXPECT_EQ(g_seen.postedCallThread, QVMessageQueue::CurrentThreadId());
  EXPECT_EQ(g_seen.quitKinds, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(QVNativeApplication::GetExitCode(), 0);
  EXPECT_EQ(g_seen.destroyed, 1);
  EXPECT_EQ(g_seen.exited, 1);
  EXPECT_EQ(QVNativeApplication::Get(), nullptr);
  EXPECT_EQ(QVNativeApplication::Run(nullptr), 2);
}

TEST_F(NativeApplicationTest, QuietLaunchOpensNoDocuments) {
  QVNativeApplication::SetCommandLine({"8EC3836A-E062-409B-B99E-8D6B8295B2EA", "doc.vqd"});
  QVNativeApplication* application = QVNativeApplication::Create(Callbacks(), kIdentifier, 1, nullptr);
  ASSERT_NE(application, nullptr);
  QVMessageQueue::ForCurrentThread()->PostQuit(5);
  EXPECT_EQ(QVNativeApplication::Run(application), 1);
  EXPECT_TRUE(g_seen.files.empty());
  EXPECT_EQ(QVNativeApplication::GetExitCode(), 5);
}

TEST_F(NativeApplicationTest, RefusedQuitPostsNothing) {
  QVNativeApplication* application = QVNativeApplication::Create(Callbacks(), kIdentifier, 1, nullptr);
  ASSERT_NE(application, nullptr);
  g_seen.quitAnswer = 0;
  QVNativeApplication::RequestQuit(application);
  EXPECT_EQ(g_seen.quitKinds, (std::vector<int32_t>{1}));
  EXPECT_EQ(QVNativeApplication::DrainMessages(), 1);
}

TEST_F(NativeApplicationTest, WaitForPostedCallsLeavesOtherInputQueuedAndKeepsAQuit) {
  QVNativeApplication* application = QVNativeApplication::Create(Callbacks(), kIdentifier, 1, nullptr);
  ASSERT_NE(application, nullptr);
  auto queue = QVMessageQueue::ForCurrentThread();
  queue->Post({0, kMessageApp + 1, 5, 0});
  static volatile int32_t done = 0;
  done = 0;
  g_seen.postedCalls.clear();
  std::thread worker([] {
    QVNativeApplication::PostCall(11, false);
    QVNativeApplication::PostCall(12, true);
    done = 1;
    QVNativeApplication::PostCall(13, false);  // wakes the wait so it sees the flag
  });
  QVNativeApplication::WaitForPostedCalls(done);
  worker.join();
  EXPECT_GE(g_seen.postedCalls.size(), 2u);
  EXPECT_EQ(g_seen.postedCalls[0], 11u);
  SNativeMessage message;
  ASSERT_TRUE(queue->Peek(message, {kThreadMessagesOnly, 0, 0}, true));
  EXPECT_EQ(message.wParam, 5u);

  queue->PostQuit(4);
  static volatile int32_t never = 0;
  QVNativeApplication::WaitForPostedCalls(never);
  EXPECT_EQ(QVNativeApplication::RunNestedLoop(application, never), 2);
  EXPECT_EQ(QVNativeApplication::GetExitCode(), 4);
}
