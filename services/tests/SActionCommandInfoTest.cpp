#include <gtest/gtest.h>

#include <memory>

#include "services/SActionCommandInfo.h"

namespace Quivane {
namespace {

TEST(SActionCommandInfoTest, ANameSetTwiceKeepsOneEntryWithTheSecondRecord) {
  SActionCommandInfo command;
  EXPECT_EQ(GetParameterDisplayCount(command), 0u);
  command.AddParameter(QVString(u"layername"), QVString(u"Layer name"), QVString(u"typeNameString"));
  std::weak_ptr<QVActionKindParameterDisplayInfo> first = command.parameters[0].info;
  command.AddParameter(QVString(u"colortype"), QVString(u"Colour"), QVString(u"typeNameColorType"));
  command.AddParameter(QVString(u"layername"), QVString(u"Name"), QVString(u"typeNameString"));
  ASSERT_EQ(GetParameterDisplayCount(command), 2u);
  EXPECT_EQ(command.parameters[0].name, QVString(u"layername"));
  EXPECT_EQ(command.parameters[0].info->caption, QVString(u"Name"));
  EXPECT_TRUE(first.expired());
  command.AddParameter(QVString(u"Colortype"), QVString(u"C"), QVString(u"typeNameColorType"));
  EXPECT_EQ(GetParameterDisplayCount(command), 3u);  // names match case-sensitively
}

TEST(SActionCommandInfoTest, EntriesCopyAndMoveSharingTheirRecord) {
  auto info = ShareParameterDisplayInfo(new QVActionKindParameterDisplayInfo());
  SParameterDisplayEntry source = MakeParameterDisplayEntry(QVString(u"compositemode"), info);
  EXPECT_EQ(info.use_count(), 2);
  alignas(SParameterDisplayEntry) unsigned char storage[2][sizeof(SParameterDisplayEntry)];
  auto* copy = reinterpret_cast<SParameterDisplayEntry*>(storage[0]);
  CopyParameterDisplayEntry(copy, source);
  CopyParameterDisplayEntry(nullptr, source);
  EXPECT_EQ(info.use_count(), 3);
  auto* moved = reinterpret_cast<SParameterDisplayEntry*>(storage[1]);
  MoveParameterDisplayEntry(moved, *copy);
  EXPECT_EQ(info.use_count(), 3);
  EXPECT_EQ(moved->name, QVString(u"compositemode"));
  DestroyParameterDisplayEntry(*moved);
  EXPECT_EQ(info.use_count(), 2);
  DeleteParameterDisplayInfo(nullptr);
}

}  // namespace
}  // namespace Quivane
