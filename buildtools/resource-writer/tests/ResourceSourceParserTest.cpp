#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "buildtools/resource-writer/ResourceSourceParser.h"

using namespace QuivaneResourceWriter;

namespace {

std::string ErrorOf(const std::string& source) {
  try {
    ResourceSourceParser::Parse(source, QV_TEST_SOURCE_DIR);
  } catch (const ResourceSourceParser::Error& e) {
    return e.what();
  }
  return "";
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

}  // namespace

TEST(ResourceSourceParserTest, ReadsGroupsItemsAndFields) {
  ResourceSource source = ResourceSourceParser::Parse(R"(
    # a comment
    group 0x26 {
      string 2 "a\"b\\\n\x80\u{1F600}"
      view 3 "QVView" { 2 int -2147483648  4 int64 -9223372036854775808  5 color 1 0 255  0 uint16 65535 }
    }
    commands { command "o" "n" }
    module-info 0x260003
  )",
                                                      QV_TEST_SOURCE_DIR);
  ASSERT_EQ(source.groups.size(), 1u);
  EXPECT_EQ(source.groups[0].number, 0x26u);
  const ResourceItem& text = source.groups[0].items[0];
  EXPECT_EQ(text.kind, 1u);
  EXPECT_EQ(text.bytes, Bytes({0, 0, 0, 10, 'a', '"', 'b', '\\', '\n', 0x80, 0xF0, 0x9F, 0x98, 0x80}));
  const ResourceItem& view = source.groups[0].items[1];
  EXPECT_EQ(view.kind, 4u);
  EXPECT_EQ(view.record->typeName, "QVView");
  ASSERT_EQ(view.record->fields.size(), 4u);
  EXPECT_EQ(view.record->fields[0].value, Bytes({0x80, 0, 0, 0}));
  EXPECT_EQ(view.record->fields[1].value, Bytes({0x80, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(view.record->fields[2].type, 18);
  EXPECT_EQ(view.record->fields[2].value, Bytes({1, 1, 1, 1, 0, 0, 0, 0, 255, 255, 255, 255}));
  EXPECT_EQ(view.record->fields[3].position, 0);
  ASSERT_TRUE(source.commands);
  EXPECT_EQ((*source.commands)[0].name, "n");
  EXPECT_EQ(source.moduleInfo, 0x260003u);
}

TEST(ResourceSourceParserTest, ImagesCarryTheirTagAndLength) {
  std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::string name = "resource-writer-test-" + std::to_string(::getpid()) + ".png";
  std::ofstream(folder / name, std::ios::binary) << std::string("\x89PNG\r\n\x1A\nrest", 12);
  ResourceSource source = ResourceSourceParser::Parse("group 1 { image 1 \"" + name + "\" }", folder);
  std::filesystem::remove(folder / name);
  const std::vector<uint8_t>& bytes = source.groups[0].items[0].bytes;
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "png_");
  uint32_t length = (bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7];
  EXPECT_EQ(length, bytes.size() - 8);
  EXPECT_EQ(std::string(bytes.begin() + 9, bytes.begin() + 12), "PNG");
}

TEST(ResourceSourceParserTest, MistakesNameTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  for (Case c : {
           Case{"group 1 {}\ngroup 1 {}", "line 2: group 1 appears twice"},
           Case{"group 1 {\n string 2 \"a\"\n string 2 \"b\" }",
                "line 3: string 2 appears twice in its group"},
           Case{"group 1 { view 1 \"V\" {\n 1 int 1\n 1 id 2 } }", "line 3: field 1 appears twice"},
           Case{"group 65536 {}", "line 1: 65536 is out of range for a group number"},
           Case{"group 1 { view 1 \"V\" { 1 int 2147483648 } }", "line 1: 2147483648 is out of range"},
           Case{"group 1 { view 1 \"V\" { 1 color 256 0 0 } }", "line 1: 256 is out of range"},
           Case{"group 1 { string 1 \"open\n\" }", "line 1: unterminated text"},
           Case{"group 1 { string 1 \"\\q\" }", "line 1: unknown escape"},
           Case{"group 1 { string 1 \"\\u{D800}\" }", "line 1: bad \\u{...} escape"},
           Case{"group 1 { sound 1 \"x\" }", "line 1: unknown item kind 'sound'"},
           Case{"group 1 { view 1 \"V\" { 1 float 2 } }", "line 1: unknown field type 'float'"},
           Case{"group 1 {\n\n image 1 \"absent.png\" }", "line 3: cannot read the image file 'absent.png'"},
           Case{"group 1 { image 1 \"ResourceSourceParserTest.cpp\" }", "is not a PNG file"},
           Case{"groups 1 {}", "line 1: expected group, commands or module-info"},
           Case{"group 1 { string 1 12x }", "line 1: malformed number"},
           Case{"group 1 { string 1", "line 1: expected a text"},
           Case{"module-info 1 module-info 2", "line 1: a second module-information reference"},
       }) {
    std::string error = ErrorOf(c.source);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.source << " gave: " << error;
  }
}
