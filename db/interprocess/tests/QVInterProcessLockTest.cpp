#include <sys/stat.h>

#include <future>

#include "db/interprocess/QVInterProcessLock.h"
#include "db/interprocess/QVProcessLockTable.h"
#include "db/interprocess/QVScopedInterProcessLock.h"
#include "db/interprocess/tests/InterProcessTestSupport.h"
#include "platform/posix/QVSystemQueries.h"

namespace Quivane {
namespace {

using namespace std::chrono_literals;
using Testing::ChildHelper;
using Testing::PrivateFolderTest;

class QVInterProcessLockTest : public PrivateFolderTest {};

struct ModeCase {
  const char* childMode;
  bool parentShared;
  bool expected;
};

TEST_F(QVInterProcessLockTest, ModesAgainstAnotherProcess) {
  const ModeCase cases[] = {
      {"shared", true, true},
      {"shared", false, false},
      {"exclusive", true, false},
      {"exclusive", false, false},
  };
  for (const ModeCase& item : cases) {
    SCOPED_TRACE(std::string(item.childMode) + (item.parentShared ? " / shared" : " / exclusive"));
    ChildHelper child;
    ASSERT_EQ(child.Command(std::string("lock Catalogue ") + item.childMode + " 1000"), "1");
    QVInterProcessLock lock(QVString("Catalogue"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lock.Lock(item.parentShared, 200ms), item.expected);
    if (item.expected) {
      lock.Unlock(item.parentShared);
    } else {
      EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    }
  }
}

TEST_F(QVInterProcessLockTest, TimedLockIsTakenWhenTheHolderLetsGo) {
  ChildHelper child;
  ASSERT_EQ(child.Command("lock Catalogue exclusive 1000"), "1");
  auto lock = std::make_shared<QVInterProcessLock>(QVString("Catalogue"));
  auto waiting = std::async(std::launch::async, [lock] { return lock->Lock(false, 10000ms); });
  EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
  ASSERT_EQ(child.Command("unlock Catalogue exclusive"), "ok");
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(waiting.get());
  // The child now waits in vain while we hold it.
  EXPECT_EQ(child.Command("lock Catalogue shared 100"), "0");
}

TEST_F(QVInterProcessLockTest, KilledHolderReleasesAtOnce) {
  for (const char* mode : {"shared", "exclusive"}) {
    ChildHelper child;
    ASSERT_EQ(child.Command(std::string("lock ReadDB ") + mode + " 1000"), "1");
    QVInterProcessLock lock(QVString("ReadDB"));
    ASSERT_FALSE(lock.Lock(false, 50ms));
    child.Kill();
    EXPECT_TRUE(lock.Lock(false, 0ms)) << mode;
    lock.Unlock(false);
  }
}

TEST_F(QVInterProcessLockTest, RegisteredNamesUseTheirSlotAndOthersTheUserKey) {
  QVString userKey;
  GetUserNameCode(userKey);
  CreateProcessLockTable();
  RegisterProcessLock(0, QVString("ReadDBProcessLock"));
  RegisterProcessLock(1, QVString("InstallAliasDBProcessLock"));
  RegisterProcessLock(5, QVString("ReadDBProcessLock"));  // the first entry is kept
  QVString expected;
  QVString::Format(expected, QVString("32464C59-F24E-4E70-BE2A-07256BBD9738-%s-1"), userKey);
  EXPECT_EQ(GetInterProcessLockObjectName(QVString("InstallAliasDBProcessLock")), expected);
  QVString::Format(expected, QVString("32464C59-F24E-4E70-BE2A-07256BBD9738-%s-0"), userKey);
  EXPECT_EQ(GetInterProcessLockObjectName(QVString("ReadDBProcessLock")), expected);
  QVString::Format(expected, QVString("%s-%s"), QVString("Other"), userKey);
  EXPECT_EQ(GetInterProcessLockObjectName(QVString("Other")), expected);
  DestroyProcessLockTable();
  QVString::Format(expected, QVString("%s-%s"), QVString("ReadDBProcessLock"), userKey);
  EXPECT_EQ(GetInterProcessLockObjectName(QVString("ReadDBProcessLock")), expected);
}

TEST_F(QVInterProcessLockTest, LocksInUseAreNeverRemoved) {
  QVString userKey;
  GetUserNameCode(userKey);
  QVString objectName;
  QVString::Format(objectName, QVString("%s-%s"), QVString("Alias"), userKey);
  const std::string path = m_folder + "/" + std::string(objectName.View().begin(), objectName.View().end());
  ChildHelper child;
  ASSERT_EQ(child.Command("lock Alias shared 1000"), "1");
  RemoveInterProcessLock(QVString("Alias"));
  EXPECT_TRUE(std::filesystem::exists(path));
  QVInterProcessLock lock(QVString("Alias"));
  EXPECT_FALSE(lock.Lock(false, 50ms));
  ASSERT_EQ(child.Command("unlock Alias shared"), "ok");
  RemoveInterProcessLock(QVString("Alias"));
  EXPECT_FALSE(std::filesystem::exists(path));
  // A holder whose file was removed moves to the new one, so holders still exclude each other.
  ASSERT_TRUE(lock.Lock(false, 1000ms));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(child.Command("lock Alias shared 100"), "0");
}

TEST_F(QVInterProcessLockTest, UnsafeNamesAndFoldersAreRefused) {
  QVInterProcessLock escaping(QVString("../escape"));
  EXPECT_FALSE(escaping.IsOpen());
  EXPECT_FALSE(escaping.Lock(true, 0ms));

  ASSERT_EQ(chmod(m_folder.c_str(), 0755), 0);
  QVInterProcessLock open(QVString("Catalogue"));
  EXPECT_FALSE(open.IsOpen());
  EXPECT_FALSE(open.Lock(false, 0ms));
  EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}

TEST_F(QVInterProcessLockTest, ScopedGuardReleasesOnlyWhatItTook) {
  auto lock = std::make_shared<QVInterProcessLock>(QVString("Catalogue"));
  ChildHelper child;
  {
    QVScopedInterProcessLock guard(lock, true, 100ms);
    EXPECT_TRUE(guard.IsHeld());
    EXPECT_EQ(child.Command("lock Catalogue exclusive 50"), "0");
  }
  EXPECT_EQ(child.Command("lock Catalogue exclusive 1000"), "1");
  {
    QVScopedInterProcessLock guard(lock, false, 50ms);
    EXPECT_FALSE(guard.IsHeld());
  }
  // The failed guard left the child's lock alone.
  EXPECT_FALSE(lock->Lock(true, 50ms));
  QVScopedInterProcessLock missing(nullptr, false, 0ms);
  EXPECT_FALSE(missing.IsHeld());
}

}  // namespace
}  // namespace Quivane
