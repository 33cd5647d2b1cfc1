#include "foundation/QVFilePath.h"

#include <cstring>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVFileException.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

namespace {

constexpr char16_t kBackslash = u'\\';

using Components = std::vector<QVString>;

bool IsDriveLetter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }

bool HasDrivePrefix(std::u16string_view text) {
  return text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == u':';
}

bool HasServerPrefix(std::u16string_view text) {
  return text.size() >= 2 && text[0] == kBackslash && text[1] == kBackslash;
}

bool EndsWithBackslash(std::u16string_view text) { return !text.empty() && text.back() == kBackslash; }

// Index of the last backslash that is not the last unit, or -1.
int32_t LastSeparator(std::u16string_view text) {
  if (text.size() < 2) return -1;
  size_t found = text.substr(0, text.size() - 1).rfind(kBackslash);
  return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

Components SplitAtBackslashes(std::u16string_view text) {
  Components pieces;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(kBackslash, start);
    std::u16string_view piece = text.substr(start, end == std::u16string_view::npos ? end : end - start);
    pieces.emplace_back(piece);
    if (end == std::u16string_view::npos) return pieces;
    start = end + 1;
  }
}

void DropTrailingEmpty(Components& pieces) {
  if (pieces.size() > 1 && pieces.back().GetLength() == 0) pieces.pop_back();
}

bool IsEqualIgnoringCase(const QVString& a, const QVString& b) {
  return QVString::IsEqual(a, b, QVString::kIgnoreCase);
}

void ReplaceUnits(QVString& out, const QVString& path, char16_t from, char16_t to) {
  std::u16string text = path.ToU16String();
  for (char16_t& unit : text) {
    if (unit == from) unit = to;
  }
  out = QVString(std::u16string_view(text));
}

// The root token and the components below it with ".", ".." and empty components
// resolved; ".." never climbs above a root but is kept at the start of a rootless path.
struct NormalizedPath {
  QVString root;
  Components components;
};

NormalizedPath Normalize(const QVString& path) {
  std::u16string_view text = path.View();
  NormalizedPath result;
  size_t rest = 0;
  if (HasDrivePrefix(text)) {
    rest = 2;
  } else if (HasServerPrefix(text)) {
    size_t end = text.find(kBackslash, 2);
    rest = end == std::u16string_view::npos ? text.size() : end;
  } else if (!text.empty() && text[0] == kBackslash) {
    rest = 1;
  }
  result.root = QVString(text.substr(0, rest));
  for (QVString& piece : SplitAtBackslashes(text.substr(rest))) {
    std::u16string_view unit = piece.View();
    if (unit.empty() || unit == u".") continue;
    bool canClimb = !result.components.empty() && result.components.back().View() != u"..";
    if (unit == u".." && canClimb) {
      result.components.pop_back();
    } else if (unit == u".." && rest > 0) {
      continue;
    } else {
      result.components.push_back(std::move(piece));
    }
  }
  return result;
}

}  // namespace

bool IsRootPath(const QVString& path) {
  std::u16string_view text = path.View();
  if (HasDrivePrefix(text)) return text.size() == 2 || (text.size() == 3 && text[2] == kBackslash);
  if (text == u"\\") return true;
  if (!HasServerPrefix(text) || text.size() < 3) return false;
  size_t further = text.find(kBackslash, 2);
  return further == std::u16string_view::npos || further == text.size() - 1;
}

void GetRootPath(QVString& out, const QVString& path) {
  std::u16string_view text = path.View();
  if (HasDrivePrefix(text)) {
    out = QVString(text.substr(0, 2));
    out.Append(u"\\", 1);
  } else if (HasServerPrefix(text)) {
    size_t end = text.find(kBackslash, 2);
    out = QVString(end == std::u16string_view::npos ? text : text.substr(0, end + 1));
  } else if (!text.empty() && text[0] == kBackslash) {
    out = QVString(u"\\");
  } else {
    ThrowQVFileException(303, path);
  }
}

int32_t GetFolderPathLength(const QVString& path) {
  int32_t separator = LastSeparator(path.View());
  if (IsRootPath(path) || separator < 0) ThrowQVFileException(303, path);
  // Directly under the system root the folder is the root itself.
  return separator == 0 ? 1 : separator;
}

void GetFolderPath(QVString& out, const QVString& path) {
  out = QVString(path.View().substr(0, static_cast<size_t>(GetFolderPathLength(path))));
}

void GetFileNameFromPath(QVString& out, const QVString& path) {
  std::u16string_view text = path.View();
  int32_t separator = LastSeparator(text);
  if (IsRootPath(path) || separator < 0) {
    out = path;
    return;
  }
  std::u16string_view name = text.substr(static_cast<size_t>(separator) + 1);
  if (EndsWithBackslash(name)) name.remove_suffix(1);
  out = QVString(name);
}

void GetFileTitle(QVString& out, const QVString& path) {
  if (IsRootPath(path)) ThrowQVFileException(203, path);
  QVString name;
  GetFileNameFromPath(name, path);
  size_t dot = name.View().rfind(u'.');
  out = dot == std::u16string_view::npos ? name : QVString(name.View().substr(0, dot));
}

void GetFileExtension(QVString& out, const QVString& path) {
  if (IsRootPath(path)) ThrowQVFileException(203, path);
  QVString name;
  GetFileNameFromPath(name, path);
  size_t dot = name.View().rfind(u'.');
  out = dot == std::u16string_view::npos ? QVString() : QVString(name.View().substr(dot + 1));
}

bool HasFileExtension(const QVString& path, const QVString& extension) {
  QVString own;
  try {
    GetFileExtension(own, path);
  } catch (const QVException&) {
    return false;
  }
  return IsPathEqual(own, extension);
}

void ChangeFileExtension(QVString& out, const QVString& path, const QVString& extension) {
  std::u16string_view text = path.View();
  int32_t separator = LastSeparator(text);
  if (IsRootPath(path) || separator < 0) ThrowQVFileException(303, path);
  std::u16string_view component = text.substr(static_cast<size_t>(separator) + 1);
  if (EndsWithBackslash(component)) component.remove_suffix(1);
  size_t dot = component.rfind(u'.');
  size_t keep =
      static_cast<size_t>(separator) + 1 + (dot == std::u16string_view::npos ? component.size() : dot);
  QVString result(text.substr(0, keep));
  result.Append(u".", 1);
  result.Append(extension);
  out = result;
}

void AppendPathComponent(QVString& path, const QVString& component) {
  if (path.GetLength() > 0 && !EndsWithBackslash(path.View())) path.Append(u"\\", 1);
  path.Append(component);
}

void AppendFileExtension(QVString& path, const QVString& extension) {
  if (path.GetLength() > 0 && path.View().back() != u'.') path.Append(u".", 1);
  path.Append(extension);
}

bool IsPathEqual(const QVString& a, const QVString& b) { return IsEqualIgnoringCase(a, b); }

void ColonPathToNativePath(QVString& out, const QVString& path) { ReplaceUnits(out, path, u':', kBackslash); }
void NativePathToColonPath(QVString& out, const QVString& path) { ReplaceUnits(out, path, kBackslash, u':'); }
void SlashToBackslash(QVString& out, const QVString& path) { ReplaceUnits(out, path, u'/', kBackslash); }
void BackslashToSlash(QVString& out, const QVString& path) { ReplaceUnits(out, path, kBackslash, u'/'); }

bool MakeRelativePath(QVString& out, const QVString& path, const QVString& baseFolder) {
  QVString pathRoot;
  QVString baseRoot;
  GetRootPath(pathRoot, path);
  GetRootPath(baseRoot, baseFolder);
  if (!IsPathEqual(pathRoot, baseRoot)) {
    out = path;
    return false;
  }
  Components pieces = SplitAtBackslashes(path.View());
  Components base = SplitAtBackslashes(baseFolder.View());
  // A trailing backslash names the same folder and adds no component.
  DropTrailingEmpty(pieces);
  DropTrailingEmpty(base);
  size_t matched = 0;
  while (matched < pieces.size() && matched < base.size() &&
         IsEqualIgnoringCase(pieces[matched], base[matched])) {
    ++matched;
  }
  QVString result(matched == base.size() ? u"." : u"..");
  for (size_t i = matched + 1; i < base.size(); ++i) result.Append(u"\\..", 3);
  for (size_t i = matched; i < pieces.size(); ++i) {
    result.Append(u"\\", 1);
    result.Append(pieces[i]);
  }
  out = result;
  return true;
}

void MakeAbsolutePath(QVString& out, const QVString& relativePath, const QVString& baseFolder) {
  Components pieces = SplitAtBackslashes(relativePath.View());
  if (!IsRelativePath(relativePath)) ThrowQVFileException(2, relativePath);
  QVString current = baseFolder;
  for (const QVString& piece : pieces) {
    if (piece.View() == u".") continue;
    if (piece.View() == u"..") {
      QVString parent;
      GetFolderPath(parent, current);
      current = parent;
    } else {
      AppendPathComponent(current, piece);
    }
  }
  out = current;
}

bool IsRelativePath(const QVString& path) {
  std::u16string_view first = path.View().substr(0, path.View().find(kBackslash));
  return first == u"." || first == u"..";
}

bool IsPathInFolder(const QVString& path, const QVString& folder) {
  NormalizedPath inner = Normalize(path);
  NormalizedPath outer = Normalize(folder);
  if (!IsEqualIgnoringCase(inner.root, outer.root)) return false;
  if (outer.components.size() >= inner.components.size()) return false;
  for (size_t i = 0; i < outer.components.size(); ++i) {
    if (!IsEqualIgnoringCase(outer.components[i], inner.components[i])) return false;
  }
  return true;
}

bool IsUniqueVariantName(const QVString& path, const QVString& baseName) {
  QVString name;
  GetFileNameFromPath(name, path);
  QVString prefix = baseName;
  prefix.Append(u"_", 1);
  if (name.GetLength() <= prefix.GetLength()) return false;
  if (!IsEqualIgnoringCase(QVString(name.View().substr(0, static_cast<size_t>(prefix.GetLength()))),
                           prefix)) {
    return false;
  }
  QVRational value;
  return QVString::ParseRational(value, 16, name.GetBuffer() + prefix.GetLength(),
                                 name.GetLength() - prefix.GetLength());
}

bool ToSystemPath(std::string& out, const QVString& path) {
  std::u16string_view text = path.View();
  if (text.empty() || HasDrivePrefix(text) || HasServerPrefix(text)) return false;
  QVData bytes;
  try {
    QVTextEncoding::ToUTF8(bytes, path);
  } catch (const QVException&) {
    return false;
  }
  std::string utf8(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
  if (utf8.find('\0') != std::string::npos) return false;
  for (char& byte : utf8) {
    if (byte == '\\') byte = '/';
  }
  out = std::move(utf8);
  return true;
}

void FromSystemPath(QVString& out, const std::string& systemPath) {
  QVString text;
  QVTextEncoding::FromUTF8(text, reinterpret_cast<const uint8_t*>(systemPath.data()),
                           static_cast<int32_t>(systemPath.size()));
  SlashToBackslash(out, text);
}

}  // namespace Quivane
