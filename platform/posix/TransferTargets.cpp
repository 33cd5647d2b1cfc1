#include "platform/posix/TransferTargets.h"

#include <cstring>
#include <memory>

#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"
#include "platform/api/SNativeFormData.h"
#include "platform/posix/ClipboardFormatNames.h"
#include "platform/posix/TransferFormatTable.h"

namespace Quivane {

namespace {

constexpr const char* kUtf8Target = "UTF8_STRING";
constexpr const char* kPlainTarget = "text/plain;charset=utf-8";
constexpr const char* kUriListTarget = "text/uri-list";
constexpr const char* kPngTarget = "image/png";

std::string ToStd(const QVString& text) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, text);
  return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
}

QVString FromStd(const std::string& text) {
  QVString out;
  QVTextEncoding::FromUTF8(out, reinterpret_cast<const uint8_t*>(text.data()),
                           static_cast<int32_t>(text.size()));
  return out;
}

std::shared_ptr<const QVData> Share(const QVData& block) { return std::make_shared<const QVData>(block); }

void Assign(QVData& out, const std::string& text) {
  out.Assign(text.data(), static_cast<int32_t>(text.size()));
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of a string block (UTF-16 or system code page) as UTF-8 without terminator.
bool TextToTarget(uint16_t format, const QVData& block, QVData& bytes) {
  auto item = WrapNativeFormData(TransferKindString.GetID(), format, Share(block));
  QVString text;
  ReadTextFormData(item.get(), text);
  QVTextEncoding::ToUTF8(bytes, text);
  return true;
}

bool FileListToTarget(const QVData& block, QVData& bytes) {
  auto item = WrapNativeFormData(TransferKindFilePaths.GetID(), kClipboardFileDrop, Share(block));
  std::vector<std::shared_ptr<QVString>> paths;
  ReadFileListFormData(item.get(), paths);
  std::string list;
  for (const auto& path : paths) list += TransferTargets::PathToUri(ToStd(*path)) + "\r\n";
  Assign(bytes, list);
  return true;
}

bool FileListFromTarget(const QVData& bytes, QVData& block) {
  const std::string text(reinterpret_cast<const char*>(bytes.GetBuffer()),
                         static_cast<size_t>(bytes.GetSize()));
  std::vector<std::shared_ptr<QVString>> paths;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::string path = TransferTargets::UriToPath(line);
    if (!path.empty()) paths.push_back(std::make_shared<QVString>(FromStd(path)));
  }
  auto item = MakeFileListFormData(paths);
  block = *item->handle;
  return true;
}

}  // namespace

std::string TransferTargets::GetTargetName(uint16_t format) {
  switch (format) {
    case kClipboardUnicodeText:
      return kUtf8Target;
    case kClipboardText:
      return kPlainTarget;
    case kClipboardFileDrop:
      return kUriListTarget;
    case kClipboardBitmap:
      return kPngTarget;
    default:
      break;
  }
  QVString name;
  if (!ClipboardFormatNames::GetName(format, name)) return {};
  const std::string text = ToStd(name);
  const std::string prefix = TransferFormatTable::kPrivateNamePrefix;
  if (text.compare(0, prefix.size(), prefix) != 0) return {};
  return kPrivatePrefix + text.substr(prefix.size());
}

uint16_t TransferTargets::GetFormatOfTarget(const std::string& name) {
  if (name == kUtf8Target) return kClipboardUnicodeText;
  if (name == kPlainTarget) return kClipboardText;
  if (name == kUriListTarget) return kClipboardFileDrop;
  if (name == kPngTarget) return kClipboardBitmap;
  const std::string prefix = kPrivatePrefix;
  if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) return 0;
  return ClipboardFormatNames::Find(
      FromStd(std::string(TransferFormatTable::kPrivateNamePrefix) + name.substr(prefix.size())));
}

bool TransferTargets::ToTargetBytes(uint16_t format, const QVData& block, QVData& bytes) {
  try {
    if (format == kClipboardUnicodeText || format == kClipboardText)
      return TextToTarget(format, block, bytes);
    if (format == kClipboardFileDrop) return FileListToTarget(block, bytes);
  } catch (const QVException&) {
    return false;
  }
  bytes = block;
  return true;
}

bool TransferTargets::FromTargetBytes(uint16_t format, const QVData& bytes, QVData& block) {
  try {
    if (format == kClipboardFileDrop) return FileListFromTarget(bytes, block);
    if (format == kClipboardUnicodeText || format == kClipboardText) {
      QVString text;
      QVTextEncoding::FromUTF8(text, bytes);
      block = *MakeTextFormData(text, format)->handle;
      return true;
    }
  } catch (const QVException&) {
    return false;
  }
  block = bytes;
  return true;
}

std::string TransferTargets::PathToUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (IsUnreserved(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

std::string TransferTargets::UriToPath(const std::string& uri) {
  static const std::string kScheme = "file://";
  if (uri.compare(0, kScheme.size(), kScheme) != 0) return {};
  std::string rest = uri.substr(kScheme.size());
  // Only files of this machine: no host, or localhost.
  if (rest.compare(0, 9, "localhost") == 0) rest.erase(0, 9);
  if (rest.empty() || rest[0] != '/') return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    const int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(rest[i + 2]) : -1;
    if (low < 0) return {};
    path += static_cast<char>(high << 4 | low);
    i += 2;
  }
  // A zero byte cannot be part of a path.
  if (path.find('\0') != std::string::npos) return {};
  return path;
}

}  // namespace Quivane
