#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>

#include "db/interprocess/QVInstanceRegistry.h"
#include "db/interprocess/tests/InterProcessTestSupport.h"
#include "foundation/QVException.h"
#include "platform/posix/QVInterProcessMessenger.h"
#include "platform/posix/QVSystemQueries.h"
#include "platform/posix/SInterProcessName.h"

namespace Quivane {
namespace {

using namespace std::chrono_literals;
using Testing::ChildHelper;
using Testing::PrivateFolderTest;

class QVInstanceRegistryTest : public PrivateFolderTest {
 protected:
  void TearDown() override {
    QVInstanceRegistry::DestroyInstanceRegistry();
    PrivateFolderTest::TearDown();
  }

  std::string ReadListFile() const {
    QVString userKey;
    GetUserNameCode(userKey);
    const std::string path = m_folder + "/B2CBBFA0-9E58-474C-88C8-C01122A3474E-" +
                             std::string(userKey.View().begin(), userKey.View().end());
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
};

// Collects the texts a subscription receives on the endpoint's thread.
struct Received {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::u16string> texts;

  void Add(const QVString& text) {
    std::lock_guard<std::mutex> guard(mutex);
    texts.emplace_back(text.View());
    arrived.notify_all();
  }
  bool WaitForCount(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return arrived.wait_for(lock, 5s, [&] { return texts.size() >= count; });
  }
};

TEST_F(QVInstanceRegistryTest, OperationsNeedTheRegistry) {
  for (const auto& operation : std::vector<std::function<void()>>{
           [] { QVInstanceRegistry::Broadcast(QVString("RefreshFolderTagMessage")); },
           [] { QVInstanceRegistry::IsAnotherInstanceRunning(); },
           [] {
             Received received;
             QVInstanceRegistry::Subscribe([&](const QVString& text) { received.Add(text); }, QVString("X"));
           }}) {
    try {
      operation();
      ADD_FAILURE() << "no exception";
    } catch (const QVException& exception) {
      EXPECT_EQ(exception.GetCode(), 1);
    }
  }
}

TEST_F(QVInstanceRegistryTest, TwoProcessesKnowEachOtherAndExchangeMessages) {
  QVInstanceRegistry::CreateInstanceRegistry(QVString("ParentApp"));
  Received received;
  QVInstanceRegistry::Subscribe([&](const QVString& text) { received.Add(text); },
                                QVString("RefreshFolderTagMessage"));
  EXPECT_FALSE(QVInstanceRegistry::IsAnotherInstanceRunning());

  ChildHelper child;
  ASSERT_EQ(child.Command("register ChildApp"), "ok");
  EXPECT_EQ(ReadListFile(), std::string("ParentApp\0ChildApp\0", 19));
  EXPECT_TRUE(QVInstanceRegistry::IsAnotherInstanceRunning());
  EXPECT_EQ(child.Command("another"), "1");

  QVInstanceRegistry::Broadcast(QVString("RefreshFolderTagMessage"));
  EXPECT_EQ(child.ReadLine(5s), "received RefreshFolderTagMessage");
  // A message nobody subscribed to reaches the child but no handler.
  QVInstanceRegistry::Broadcast(QVString("RefreshMaterialListMessage"));
  QVInstanceRegistry::Broadcast(QVString("refreshfoldertagmessage"));
  EXPECT_EQ(child.ReadLine(300ms), "");

  ASSERT_EQ(child.Command("broadcast RefreshFolderTagMessage"), "ok");
  ASSERT_TRUE(received.WaitForCount(1));
  EXPECT_EQ(received.texts.front(), u"RefreshFolderTagMessage");

  ASSERT_EQ(child.Command("unregister"), "ok");
  EXPECT_EQ(ReadListFile(), std::string("ParentApp\0", 10));
}

TEST_F(QVInstanceRegistryTest, KilledProcessDropsOutAtOnce) {
  ChildHelper child;
  ASSERT_EQ(child.Command("register ChildApp"), "ok");
  ASSERT_EQ(child.Command("lock ReadDB exclusive 1000"), "1");
  QVInstanceRegistry::CreateInstanceRegistry(QVString("ParentApp"));
  ASSERT_TRUE(QVInstanceRegistry::IsAnotherInstanceRunning());
  child.Kill();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(QVInstanceRegistry::IsAnotherInstanceRunning());
  QVInstanceRegistry::Broadcast(QVString("RefreshFolderTagMessage"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

  // The next program to register drops the dead entry.
  ChildHelper next;
  ASSERT_EQ(next.Command("register NextApp"), "ok");
  EXPECT_EQ(ReadListFile(), std::string("ParentApp\0NextApp\0", 18));
}

TEST_F(QVInstanceRegistryTest, LoneRegistrationRemovesUnusedProcessLocks) {
  QVString userKey;
  GetUserNameCode(userKey);
  const std::string prefix = m_folder + "/32464C59-F24E-4E70-BE2A-07256BBD9738-" +
                             std::string(userKey.View().begin(), userKey.View().end());
  std::ofstream(prefix + "-0").put('x');
  std::ofstream(prefix + "-31").put('x');
  QVInstanceRegistry::CreateInstanceRegistry(QVString("ParentApp"));
  EXPECT_FALSE(std::filesystem::exists(prefix + "-0"));
  EXPECT_FALSE(std::filesystem::exists(prefix + "-31"));
  EXPECT_EQ(ReadListFile(), std::string("ParentApp\0", 10));
}

TEST_F(QVInstanceRegistryTest, TextsTravelOnlyBetweenLiveEndpoints) {
  EXPECT_THROW(SendInterProcessText(QVString("ChildApp"), QVString("x"), 1s), QVException);
  EXPECT_THROW(SetInterProcessTextHandler({}), QVException);
  QVInterProcessMessenger::Create(QVString("ParentApp"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendInterProcessText(QVString("NoSuchApp"), QVString("x"), 10s), 0);
  EXPECT_EQ(SendInterProcessText(QVString("../ParentApp"), QVString("x"), 10s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

  Received received;
  SetInterProcessTextHandler([&](const QVString& text) { received.Add(text); });
  EXPECT_EQ(SendInterProcessText(QVString("ParentApp"), QVString(u"Grüße"), 5s), 1);
  EXPECT_EQ(SendInterProcessText(QVString("ParentApp"), QVString(), 5s), 1);
  ASSERT_TRUE(received.WaitForCount(1));
  EXPECT_EQ(received.texts, std::vector<std::u16string>{u"Grüße"});

  // A second live process cannot take over the name.
  ChildHelper child;
  EXPECT_EQ(child.Command("register ParentApp"), "unregistered");
  EXPECT_EQ(SendInterProcessText(QVString("ParentApp"), QVString("again"), 5s), 1);
  ASSERT_TRUE(received.WaitForCount(2));
  QVInterProcessMessenger::Destroy();
}

TEST_F(QVInstanceRegistryTest, TextsLongerThanTheLimitAreNotSent) {
  QVInterProcessMessenger::Create(QVString("ParentApp"));
  Received received;
  SetInterProcessTextHandler([&](const QVString& text) { received.Add(text); });
  // Three-unit characters make the limit fall on the UTF-8 length, not the character count.
  const std::u16string longest = std::u16string(21845, u'\u3042') + u"a";
  ASSERT_EQ(longest.size() * 3 - 2, 65536u);
  EXPECT_EQ(SendInterProcessText(QVString("ParentApp"), QVString(longest + u"b"), 5s), 0);
  EXPECT_EQ(SendInterProcessText(QVString("ParentApp"), QVString(longest), 5s), 1);
  ASSERT_TRUE(received.WaitForCount(1));
  EXPECT_EQ(received.texts, std::vector<std::u16string>{longest});
  QVInterProcessMessenger::Destroy();
}

TEST(SInterProcessNameTest, FirstCreationHolds) {
  CreateInterProcessName(QVString("A"), QVString("B"));
  CreateInterProcessName(QVString("C"), QVString("D"));
  const SInterProcessName name = GetInterProcessName();
  EXPECT_EQ(name.first, QVString("A"));
  EXPECT_EQ(name.second, QVString("B"));
  ASSERT_EQ(name.joined.GetSize(), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.joined.GetBuffer()), 4), std::string("A-B\0", 4));
  DestroyInterProcessName();
  EXPECT_THROW(RequireInterProcessName(), QVException);
}

}  // namespace
}  // namespace Quivane
