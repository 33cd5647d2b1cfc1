#include "platform/posix/QVFileTypeRegistry.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

namespace {

bool FromUTF8(QVString& out, std::string_view bytes) {
  try {
    QVTextEncoding::FromUTF8(out, reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<int32_t>(bytes.size()));
    return true;
  } catch (const QVException&) {
    return false;
  }
}

}  // namespace

std::u16string QVFileTypeRegistry::FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& unit : folded) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    if (unit >= u'\uFF21' && unit <= u'\uFF3A') unit = static_cast<char16_t>(unit - u'\uFF21' + u'\uFF41');
  }
  return folded;
}

std::string QVFileTypeRegistry::GetPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    folder = std::string(home) + "/.config";
  } else {
    return {};
  }
  return folder + "/fennivale/registry/classes";
}

QVFileTypeRegistry QVFileTypeRegistry::Load() {
  const std::string path = GetPath();
  if (path.empty()) return {};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Parse(text);
}

QVFileTypeRegistry QVFileTypeRegistry::Parse(std::string_view text) {
  QVFileTypeRegistry registry;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    QVString key;
    QVString value;
    // A line that is not UTF-8 cannot name a key anybody asks for.
    if (!FromUTF8(key, line.substr(0, equals)) || !FromUTF8(value, line.substr(equals + 1))) continue;
    registry.m_values[FoldCase(key.View())] = value;
  }
  return registry;
}

bool QVFileTypeRegistry::GetValue(const QVString& key, QVString& value) const {
  const auto found = m_values.find(FoldCase(key.View()));
  if (found == m_values.end()) return false;
  value = found->second;
  return true;
}

}  // namespace Quivane
