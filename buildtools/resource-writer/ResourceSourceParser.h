#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "buildtools/resource-writer/ResourceSource.h"

namespace QuivaneResourceWriter {

// Reads the text source of a resource file. The source is UTF-8; '#' starts a comment that
// runs to the end of the line. Numbers are decimal or 0x-hexadecimal, optionally negative;
// texts are double-quoted with the escapes \\ \" \n \t \xHH (one raw byte) and \u{HEX}.
//
//   group <number> {                  a group (0..65535), at most once per file
//     string <index> "<text>"         kind 1
//     image <index> "<png file>"      kind 6; the path is relative to the source's folder
//     <kind> <index> <record>         kind: menu 2, view 4, window 5, piece 7, cursor 8,
//   }                                 shortcuts 9, module 10
//   commands { command "<owner>" "<name>" ... }   the command table, references from 1
//   module-info <resource id>         the module-information reference
//
//   <record> := "<type name>" { <field>... }
//   <field>  := <position> record <record>   | <position> int <n>     | <position> id <n>
//             | <position> int64 <n>         | <position> uint16 <n>  | <position> point <x> <y>
//             | <position> size <w> <h>      | <position> rect <l> <t> <r> <b>
//             | <position> color <r> <g> <b> (8-bit channels)        | <position> text "<text>"
//
// Positions not named in a record stand as empty entries, so field N stays at position N.
class ResourceSourceParser {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Throws Error naming the line of the first mistake.
  static ResourceSource Parse(const std::string& text, const std::filesystem::path& baseFolder);

 private:
  enum class TokenKind { kEnd, kWord, kNumber, kText, kOpen, kClose };
  struct Token {
    TokenKind kind = TokenKind::kEnd;
    std::string text;  // a word, or the bytes of a text
    int64_t number = 0;
    int line = 1;
  };

  ResourceSourceParser(const std::string& text, std::filesystem::path baseFolder);

  ResourceSource ParseFile();
  void ParseGroup(ResourceSource& source);
  void ParseItem(ResourceGroup& group, const Token& keyword);
  void ParseCommands(ResourceSource& source);
  std::shared_ptr<ResourceRecord> ParseRecord();
  void ParseField(ResourceRecord& record);
  std::vector<uint8_t> ReadImageFile(const std::string& name, int line) const;

  Token Next();
  const Token& Peek();
  Token Expect(TokenKind kind, const char* what);
  int64_t ExpectNumber(int64_t low, int64_t high, const char* what);
  void ExpectWord(const char* word);
  Token Lex();
  void LexText(Token& token);
  void LexNumber(Token& token);
  [[noreturn]] void Fail(int line, const std::string& message) const;

  const std::string& m_text;
  std::filesystem::path m_baseFolder;
  size_t m_at = 0;
  int m_line = 1;
  Token m_peeked;
  bool m_hasPeeked = false;
};

}  // namespace QuivaneResourceWriter
