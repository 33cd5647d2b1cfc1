#include <gtest/gtest.h>

#include "buildtools/resource-writer/ResourceFileWriter.h"
#include "buildtools/resource-writer/ResourceSourceParser.h"

using namespace QuivaneResourceWriter;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

ResourceSource Parse(const char* text) { return ResourceSourceParser::Parse(text, "."); }

}  // namespace

// Header, type name, a field table whose unnamed positions hold empty type-0 entries, and
// the values in the data area.
TEST(ResourceFileWriterTest, EncodesARecordWithOffsetsFromItsStart) {
  ResourceSource source = Parse(R"(group 1 { view 1 "T" { 2 int 7 } })");
  std::vector<uint8_t> expected = Bytes({
      0, 0, 0, 59, 0,   0, 0, 16, 0, 0, 0, 21, 0, 0, 0, 55,  // size, type name, field table, data
      0, 0, 0, 1,  'T',                                      // type name
      0, 0, 0, 3,                                            // three entries
      0, 0, 0, 0,  0,   0, 0, 0,  0, 0,                      // position 0: empty
      0, 0, 0, 0,  0,   0, 0, 0,  0, 0,                      // position 1: empty
      0, 0, 0, 0,  0,   0, 0, 4,  0, 6,                      // position 2: int at data + 0
      0, 0, 0, 7,
  });
  EXPECT_EQ(ResourceFileWriter::EncodeRecord(*source.groups[0].items[0].record), expected);
}

TEST(ResourceFileWriterTest, LaysOutDirectoriesWithAbsoluteOffsetsAndSizes) {
  std::vector<uint8_t> file = ResourceFileWriter::Write(Parse(R"(group 7 { string 19 "ab" })"));
  std::vector<uint8_t> expected = Bytes({
      0, 0, 0, 1, 0,   0,   0, 1,  0, 0, 0, 16, 0, 0, 0, 16,  // top level: the group table
      0, 0, 0, 1, 0,   0,   0, 7,  0, 0, 0, 32, 0, 0, 0, 38,  // group 7 and its bytes
      0, 0, 0, 1, 0,   0,   0, 1,  0, 0, 0, 48, 0, 0, 0, 16,  // kind 1
      0, 0, 0, 1, 0,   0,   0, 19, 0, 0, 0, 64, 0, 0, 0, 6,   // item 19
      0, 0, 0, 2, 'a', 'b',
  });
  EXPECT_EQ(file, expected);
}

TEST(ResourceFileWriterTest, AddsTheCommandTableAndModuleReferenceToTheTopLevel) {
  std::vector<uint8_t> file = ResourceFileWriter::Write(Parse(R"(commands { } module-info 5)"));
  ASSERT_GE(file.size(), 40u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 4), Bytes({0, 0, 0, 3}));
  EXPECT_EQ(file[7], 1);
  EXPECT_EQ(file[19], 2);
  EXPECT_EQ(file[31], 3);
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()), Bytes({0, 0, 0, 5}))
      << "the reference comes last";
}
