#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "PlugInTestSupport.h"
#include "appcore/plugins/FilePlugInServices.h"
#include "appcore/plugins/QVFilePlugInManager.h"

using namespace Quivane;
using QuivanePlugInTests::FakeProgress;

namespace {

template <class Function, size_t Bytes>
Function EntryAt(const SPlugInServiceTable<Bytes>& table, size_t offset) {
  void* entry;
  std::memcpy(&entry, reinterpret_cast<const uint8_t*>(&table) + offset, sizeof(entry));
  return reinterpret_cast<Function>(entry);
}

uint32_t SizeField(const void* table) {
  uint32_t size;
  std::memcpy(&size, table, sizeof(size));
  return size;
}

using SetName = int32_t (*)(void*, int32_t, const char16_t*, int32_t);
using AddExtension = int32_t (*)(void*, int32_t, const char*);
using AddTypeCode = int32_t (*)(void*, int32_t, int32_t);
using SetProject = int32_t (*)(void*, int32_t, int32_t);
using LockService = void (*)(void*);
using TryLockService = int32_t (*)(void*);
using ProgressValue = void (*)(void*, int32_t);
using ProgressQuery = int32_t (*)(void*);

}  // namespace

TEST(FilePlugInServicesTest, EveryTableStartsWithItsSize) {
  const SFilePlugInServiceTables& tables = GetFilePlugInServiceTables();
  EXPECT_EQ(SizeField(tables.offscreen), 164u);
  EXPECT_EQ(SizeField(tables.layer), 340u);
  EXPECT_EQ(SizeField(tables.canvas), 84u);
  EXPECT_EQ(SizeField(tables.importStream), 108u);
  EXPECT_EQ(SizeField(tables.exportStream), 124u);
  EXPECT_EQ(SizeField(tables.fileFilter), 172u);
  EXPECT_EQ(SizeField(tables.project), 52u);
  EXPECT_EQ(&GetFilePlugInServiceTables(), &tables);
}

TEST(FilePlugInServicesTest, FormatServicesGrowOnlyARegisteredList) {
  const SFileFilterServiceTable& table = *GetFilePlugInServiceTables().fileFilter;
  SPlugInFileFilterList list;
  EXPECT_EQ(EntryAt<AddTypeCode>(table, 20)(&list, 0, 7), -1);
  EXPECT_TRUE(list.empty());

  RegisterPlugInFormatList(&list);
  EXPECT_EQ(EntryAt<SetName>(table, 4)(&list, 2, u"Name!", 4), 0);
  EXPECT_EQ(EntryAt<AddExtension>(table, 12)(&list, 2, "abc"), 0);
  EXPECT_EQ(EntryAt<AddTypeCode>(table, 20)(&list, 2, 0x41424344), 0);
  EXPECT_EQ(EntryAt<SetProject>(table, 164)(&list, 1, 1), 0);
  EXPECT_EQ(EntryAt<AddTypeCode>(table, 20)(&list, -1, 1), -1);
  EXPECT_EQ(EntryAt<AddTypeCode>(table, 20)(&list, kMaxPlugInFormatIndex + 1, 1), -1);
  EXPECT_EQ(EntryAt<AddExtension>(table, 12)(&list, 0, nullptr), -1);
  UnregisterPlugInFormatList(&list);

  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->name, QVString());
  EXPECT_TRUE(list[0]->extensions.empty());
  EXPECT_EQ(list[1]->opensAsProject, 1);
  EXPECT_EQ(list[2]->name, QVString("Name"));
  ASSERT_EQ(list[2]->extensions.size(), 1u);
  EXPECT_EQ(*list[2]->extensions[0], QVString("abc"));
  EXPECT_EQ(list[2]->typeCodes, std::vector<int32_t>{0x41424344});
  EXPECT_EQ(EntryAt<AddTypeCode>(table, 20)(&list, 0, 7), -1);
}

TEST(FilePlugInServicesTest, LockServicesEnterOnlyTheManagersLock) {
  QuivanePlugInTests::PlugInTestFolder folder;
  const SFileFilterServiceTable& table = *GetFilePlugInServiceTables().fileFilter;
  QVCriticalSection stranger;
  EXPECT_EQ(EntryAt<TryLockService>(table, 36)(&stranger), 0);

  CreateFilePlugInManager(folder.Path("empty"));
  QVCriticalSection* lock = GetFilePlugInLock();
  ASSERT_NE(lock, nullptr);
  EntryAt<LockService>(table, 28)(lock);
  bool enteredElsewhere = true;
  std::thread([&] { enteredElsewhere = lock->TryEnter(); }).join();
  EXPECT_FALSE(enteredElsewhere);
  EntryAt<LockService>(table, 44)(lock);
  std::thread([&] {
    enteredElsewhere = lock->TryEnter();
    if (enteredElsewhere) lock->Leave();
  }).join();
  EXPECT_TRUE(enteredElsewhere);
  DestroyFilePlugInManager();
}

TEST(FilePlugInServicesTest, ProgressServicesReachOnlyARegisteredHolder) {
  const SFileFilterServiceTable& table = *GetFilePlugInServiceTables().fileFilter;
  auto fake = std::make_shared<FakeProgress>();
  std::shared_ptr<QVProgress> holder = fake;
  EntryAt<ProgressValue>(table, 132)(&holder, 9);
  EXPECT_EQ(fake->limit, 0);

  RegisterPlugInProgress(&holder);
  EntryAt<ProgressValue>(table, 132)(&holder, 9);
  EntryAt<ProgressValue>(table, 140)(&holder, 4);
  EXPECT_EQ(EntryAt<ProgressQuery>(table, 156)(&holder), 0);
  fake->stop = true;
  EXPECT_EQ(EntryAt<ProgressQuery>(table, 156)(&holder), 1);
  std::shared_ptr<QVProgress> empty;
  RegisterPlugInProgress(&empty);
  EntryAt<ProgressValue>(table, 132)(&empty, 3);
  EXPECT_EQ(EntryAt<ProgressQuery>(table, 156)(&empty), 0);
  UnregisterPlugInProgress(&empty);
  UnregisterPlugInProgress(&holder);
  EXPECT_EQ(fake->limit, 9);
  EXPECT_EQ(fake->position, 4);
}
