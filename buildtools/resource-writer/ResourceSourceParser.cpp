#include "buildtools/resource-writer/ResourceSourceParser.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "buildtools/resource-writer/BigEndian.h"

namespace QuivaneResourceWriter {

namespace {

constexpr int64_t kInt32Min = INT32_MIN;
constexpr int64_t kInt32Max = INT32_MAX;
constexpr int64_t kUInt32Max = UINT32_MAX;

// Kinds of the items that are structured records, by the word that names them.
const std::map<std::string, uint32_t>& RecordKinds() {
  static const std::map<std::string, uint32_t> kinds = {
      {"menu", 2}, {"view", 4}, {"window", 5}, {"piece", 7}, {"cursor", 8}, {"shortcuts", 9}, {"module", 10}};
  return kinds;
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::vector<uint8_t> LengthAndBytes(const std::string& bytes) {
  std::vector<uint8_t> out;
  AppendBigEndian(out, bytes.size(), 4);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWordPart(char c) { return IsWordStart(c) || (c >= '0' && c <= '9') || c == '-'; }
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ResourceSource ResourceSourceParser::Parse(const std::string& text, const std::filesystem::path& baseFolder) {
  return ResourceSourceParser(text, baseFolder).ParseFile();
}

ResourceSourceParser::ResourceSourceParser(const std::string& text, std::filesystem::path baseFolder)
    : m_text(text), m_baseFolder(std::move(baseFolder)) {}

ResourceSource ResourceSourceParser::ParseFile() {
  ResourceSource source;
  for (Token token = Next(); token.kind != TokenKind::kEnd; token = Next()) {
    if (token.kind == TokenKind::kWord && token.text == "group") {
      ParseGroup(source);
    } else if (token.kind == TokenKind::kWord && token.text == "commands") {
      if (source.commands) Fail(token.line, "a second command table");
      ParseCommands(source);
    } else if (token.kind == TokenKind::kWord && token.text == "module-info") {
      if (source.moduleInfo) Fail(token.line, "a second module-information reference");
      source.moduleInfo = static_cast<uint32_t>(ExpectNumber(0, kUInt32Max, "a resource id"));
    } else {
      Fail(token.line, "expected group, commands or module-info");
    }
  }
  return source;
}

void ResourceSourceParser::ParseGroup(ResourceSource& source) {
  int line = Peek().line;
  uint32_t number = static_cast<uint32_t>(ExpectNumber(0, 0xFFFF, "a group number"));
  for (const ResourceGroup& group : source.groups) {
    if (group.number == number) Fail(line, "group " + std::to_string(number) + " appears twice");
  }
  ResourceGroup group;
  group.number = number;
  Expect(TokenKind::kOpen, "'{'");
  for (Token token = Next(); token.kind != TokenKind::kClose; token = Next()) {
    if (token.kind != TokenKind::kWord) Fail(token.line, "expected an item or '}'");
    ParseItem(group, token);
  }
  source.groups.push_back(std::move(group));
}

void ResourceSourceParser::ParseItem(ResourceGroup& group, const Token& keyword) {
  ResourceItem item;
  item.index = static_cast<uint32_t>(ExpectNumber(0, 0xFFFF, "an item index"));
  if (keyword.text == "string") {
    item.kind = 1;
    item.bytes = LengthAndBytes(Expect(TokenKind::kText, "a text").text);
  } else if (keyword.text == "image") {
    item.kind = 6;
    Token file = Expect(TokenKind::kText, "a PNG file name");
    std::vector<uint8_t> png = ReadImageFile(file.text, file.line);
    AppendBigEndian(item.bytes, 0x706E675F, 4);  // "png_"
    AppendBigEndian(item.bytes, png.size(), 4);
    item.bytes.insert(item.bytes.end(), png.begin(), png.end());
  } else if (auto kind = RecordKinds().find(keyword.text); kind != RecordKinds().end()) {
    item.kind = kind->second;
    item.record = ParseRecord();
  } else {
    Fail(keyword.line, "unknown item kind '" + keyword.text + "'");
  }
  for (const ResourceItem& other : group.items) {
    if (other.kind == item.kind && other.index == item.index) {
      Fail(keyword.line, keyword.text + " " + std::to_string(item.index) + " appears twice in its group");
    }
  }
  group.items.push_back(std::move(item));
}

void ResourceSourceParser::ParseCommands(ResourceSource& source) {
  source.commands.emplace();
  Expect(TokenKind::kOpen, "'{'");
  while (Peek().kind != TokenKind::kClose) {
    ExpectWord("command");
    ResourceCommand command;
    command.owner = Expect(TokenKind::kText, "the owner text").text;
    command.name = Expect(TokenKind::kText, "the command name").text;
    source.commands->push_back(std::move(command));
  }
  Next();
}

std::shared_ptr<ResourceRecord> ResourceSourceParser::ParseRecord() {
  auto record = std::make_shared<ResourceRecord>();
  record->typeName = Expect(TokenKind::kText, "the record's type name").text;
  Expect(TokenKind::kOpen, "'{'");
  while (Peek().kind != TokenKind::kClose) ParseField(*record);
  Next();
  return record;
}

void ResourceSourceParser::ParseField(ResourceRecord& record) {
  int line = Peek().line;
  ResourceField field;
  field.position = static_cast<int32_t>(ExpectNumber(0, 0xFFFF, "a field position"));
  for (const ResourceField& other : record.fields) {
    if (other.position == field.position)
      Fail(line, "field " + std::to_string(field.position) + " appears twice");
  }
  Token type = Expect(TokenKind::kWord, "a field type");
  // Each scalar type: its code, how many numbers it takes, their byte width and range.
  struct SScalar {
    uint16_t code;
    int count;
    int bytes;
    int64_t low;
    int64_t high;
  };
  static const std::map<std::string, SScalar> scalars = {
      {"int", {6, 1, 4, kInt32Min, kInt32Max}},    {"id", {7, 1, 4, 0, kUInt32Max}},
      {"int64", {8, 1, 8, INT64_MIN, INT64_MAX}},  {"uint16", {13, 1, 2, 0, 0xFFFF}},
      {"point", {14, 2, 4, kInt32Min, kInt32Max}}, {"size", {15, 2, 4, kInt32Min, kInt32Max}},
      {"rect", {16, 4, 4, kInt32Min, kInt32Max}},  {"color", {18, 3, 4, 0, 255}},
  };
  if (type.text == "record") {
    field.type = 1;
    field.record = ParseRecord();
  } else if (type.text == "text") {
    field.type = 20;
    field.value = LengthAndBytes(Expect(TokenKind::kText, "a text").text);
  } else if (auto scalar = scalars.find(type.text); scalar != scalars.end()) {
    field.type = scalar->second.code;
    for (int i = 0; i < scalar->second.count; ++i) {
      int64_t value = ExpectNumber(scalar->second.low, scalar->second.high, "a number in range");
      // Colours are stored as full 32-bit channels: an 8-bit x becomes x × 0x01010101.
      if (field.type == 18) value *= 0x01010101;
      AppendBigEndian(field.value, static_cast<uint64_t>(value), scalar->second.bytes);
    }
  } else {
    Fail(type.line, "unknown field type '" + type.text + "'");
  }
  record.fields.push_back(std::move(field));
}

std::vector<uint8_t> ResourceSourceParser::ReadImageFile(const std::string& name, int line) const {
  std::ifstream in(m_baseFolder / name, std::ios::binary);
  if (!in) Fail(line, "cannot read the image file '" + name + "'");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    Fail(line, "'" + name + "' is not a PNG file");
  }
  return bytes;
}

ResourceSourceParser::Token ResourceSourceParser::Next() {
  if (m_hasPeeked) {
    m_hasPeeked = false;
    return std::move(m_peeked);
  }
  return Lex();
}

const ResourceSourceParser::Token& ResourceSourceParser::Peek() {
  if (!m_hasPeeked) {
    m_peeked = Lex();
    m_hasPeeked = true;
  }
  return m_peeked;
}

ResourceSourceParser::Token ResourceSourceParser::Expect(TokenKind kind, const char* what) {
  Token token = Next();
  if (token.kind != kind) Fail(token.line, std::string("expected ") + what);
  return token;
}

int64_t ResourceSourceParser::ExpectNumber(int64_t low, int64_t high, const char* what) {
  Token token = Expect(TokenKind::kNumber, what);
  if (token.number < low || token.number > high) {
    Fail(token.line, std::to_string(token.number) + " is out of range for " + what);
  }
  return token.number;
}

void ResourceSourceParser::ExpectWord(const char* word) {
  Token token = Next();
  if (token.kind != TokenKind::kWord || token.text != word) Fail(token.line, std::string("expected ") + word);
}

ResourceSourceParser::Token ResourceSourceParser::Lex() {
  while (m_at < m_text.size()) {
    char c = m_text[m_at];
    if (c == '\n') {
      ++m_line;
      ++m_at;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++m_at;
    } else if (c == '#') {
      while (m_at < m_text.size() && m_text[m_at] != '\n') ++m_at;
    } else {
      break;
    }
  }
  Token token;
  token.line = m_line;
  if (m_at >= m_text.size()) return token;
  char c = m_text[m_at];
  if (c == '{' || c == '}') {
    token.kind = c == '{' ? TokenKind::kOpen : TokenKind::kClose;
    ++m_at;
  } else if (c == '"') {
    LexText(token);
  } else if (c == '-' || (c >= '0' && c <= '9')) {
    LexNumber(token);
  } else if (IsWordStart(c)) {
    token.kind = TokenKind::kWord;
    while (m_at < m_text.size() && IsWordPart(m_text[m_at])) token.text += m_text[m_at++];
  } else {
    Fail(m_line, std::string("unexpected character '") + c + "'");
  }
  return token;
}

void ResourceSourceParser::LexText(Token& token) {
  token.kind = TokenKind::kText;
  ++m_at;
  for (;;) {
    if (m_at >= m_text.size() || m_text[m_at] == '\n') Fail(token.line, "unterminated text");
    char c = m_text[m_at++];
    if (c == '"') return;
    if (c != '\\') {
      token.text += c;
      continue;
    }
    char escape = m_at < m_text.size() ? m_text[m_at++] : '\0';
    if (escape == '\\' || escape == '"') {
      token.text += escape;
    } else if (escape == 'n') {
      token.text += '\n';
    } else if (escape == 't') {
      token.text += '\t';
    } else if (escape == 'x' && m_at + 2 <= m_text.size() && HexDigit(m_text[m_at]) >= 0 &&
               HexDigit(m_text[m_at + 1]) >= 0) {
      token.text += static_cast<char>(HexDigit(m_text[m_at]) * 16 + HexDigit(m_text[m_at + 1]));
      m_at += 2;
    } else if (escape == 'u' && m_at < m_text.size() && m_text[m_at] == '{') {
      uint32_t codePoint = 0;
      int digits = 0;
      for (++m_at; m_at < m_text.size() && HexDigit(m_text[m_at]) >= 0 && digits < 6; ++m_at, ++digits) {
        codePoint = codePoint * 16 + static_cast<uint32_t>(HexDigit(m_text[m_at]));
      }
      if (digits == 0 || m_at >= m_text.size() || m_text[m_at] != '}' || codePoint > 0x10FFFF ||
          (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        Fail(token.line, "bad \\u{...} escape");
      }
      ++m_at;
      AppendUtf8(token.text, codePoint);
    } else {
      Fail(token.line, "unknown escape in a text");
    }
  }
}

void ResourceSourceParser::LexNumber(Token& token) {
  token.kind = TokenKind::kNumber;
  bool negative = m_text[m_at] == '-';
  if (negative) ++m_at;
  int radix = 10;
  if (m_at + 1 < m_text.size() && m_text[m_at] == '0' &&
      (m_text[m_at + 1] == 'x' || m_text[m_at + 1] == 'X')) {
    radix = 16;
    m_at += 2;
  }
  // Accumulates the magnitude in unsigned arithmetic so that INT64_MIN is reachable.
  uint64_t magnitude = 0;
  int digits = 0;
  for (; m_at < m_text.size(); ++m_at, ++digits) {
    int digit = HexDigit(m_text[m_at]);
    if (digit < 0 || digit >= radix) break;
    if (magnitude > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(radix)) {
      Fail(token.line, "number too large");
    }
    magnitude = magnitude * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
  }
  if (digits == 0 || (m_at < m_text.size() && IsWordPart(m_text[m_at]))) Fail(token.line, "malformed number");
  uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX);
  if (magnitude > limit) Fail(token.line, "number too large");
  token.number = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

void ResourceSourceParser::Fail(int line, const std::string& message) const {
  throw Error("line " + std::to_string(line) + ": " + message);
}

}  // namespace QuivaneResourceWriter
