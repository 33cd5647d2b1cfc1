#include "foundation/services/SystemDialogs.h"

#include <algorithm>
#include <memory>

#include "foundation/QVFilePath.h"
#include "platform/api/QVSystemDialogHost.h"

namespace Quivane {

namespace {

constexpr int32_t kMaxPathUnits = 260;
constexpr int32_t kSaveBufferUnits = 65536;
constexpr int32_t kOpenBufferUnits = 1048576;
constexpr uint32_t kSaveFlags = 0xA88802;
constexpr uint32_t kOpenFlags = 0xAA1804;
constexpr uint32_t kOpenMultiFlags = 0xAA1A04;
constexpr uint32_t kColorFlags = 0x113;

// Runs one dialog inside the key bracket; without a host the dialog is cancelled.
template <class Run>
auto InBracket(Run run) -> decltype(run(*QVSystemDialogHost::Get())) {
  QVSystemDialogHost* host = QVSystemDialogHost::Get();
  if (!host) return {};
  host->RecordKeyState();
  auto answer = run(*host);
  host->ReleaseKeysAfterDialog();
  return answer;
}

// "Name|pattern|..." as the dialog's list: every part followed by a zero unit, the list
// by one more. False for an empty text or an odd number of parts.
bool BuildFilterList(std::u16string& list, QVStringVector& parts, const QVString& filters) {
  if (filters.GetLength() == 0) return false;
  QVString::Split(parts, filters, "|");
  if (parts.empty() || parts.size() % 2 != 0) return false;
  list.clear();
  for (const auto& part : parts) {
    list.append(part->View());
    list.push_back(u'\0');
  }
  list.push_back(u'\0');
  return true;
}

// "png" of "*.png;*.PNG"; empty for "*.*" or a pattern without an extension.
QVString PatternExtension(const QVString& pattern) {
  const std::u16string_view text = pattern.View();
  const size_t dot = text.find(u"*.");
  if (dot == std::u16string_view::npos) return QVString();
  const std::u16string_view rest = text.substr(dot + 2);
  const std::u16string_view extension = rest.substr(0, rest.find(u';'));
  if (extension.empty() || extension.find(u'*') != std::u16string_view::npos) return QVString();
  return QVString(extension);
}

int32_t BufferUnits(int32_t base, const QVString& initialFileName) {
  return std::max(base, initialFileName.GetLength() + 1);
}

// The paths of an open dialog's answer: one path, or a folder and the names after it.
void ReadSelectedPaths(QVStringVector& paths, const SFileDialogAnswer& answer) {
  const std::u16string& b = answer.buffer;
  const size_t offset = static_cast<size_t>(std::max(answer.fileNameOffset, 0));
  const bool several = offset > 0 && offset <= b.size() && b[offset - 1] == u'\0';
  if (!several) {
    const std::u16string_view whole(b.data(), std::min(b.size(), b.find(u'\0')));
    if (!whole.empty()) paths.push_back(std::make_shared<QVString>(whole));
    return;
  }
  const QVString folder(std::u16string_view(b.data(), offset - 1));
  size_t at = offset;
  while (at < b.size() && b[at] != u'\0') {
    const size_t end = std::min(b.size(), b.find(u'\0', at));
    auto path = std::make_shared<QVString>(folder);
    AppendPathComponent(*path, QVString(std::u16string_view(b.data() + at, end - at)));
    paths.push_back(path);
    at = end + 1;
  }
}

uint32_t ToColorRef(const QVRGBColor& c) {
  return uint32_t{c.GetRed8()} | (uint32_t{c.GetGreen8()} << 8) | (uint32_t{c.GetBlue8()} << 16);
}

QVRGBColor FromColorRef(uint32_t value) {
  return QVRGBColor::From8(static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16));
}

}  // namespace

int RunFolderDialog(QVString& path, const QVString& initialFolder, bool newStyle, const QVString& title) {
  const SFolderDialogRequest request{initialFolder, newStyle, title};
  const SFolderDialogAnswer answer =
      InBracket([&](QVSystemDialogHost& host) { return host.RunFolderDialog(request); });
  if (!answer.chosen) return 0;
  path = answer.path;
  if (path.GetLength() < kMaxPathUnits) return 1;
  if (QVSystemDialogHost* host = QVSystemDialogHost::Get()) host->Beep();
  return 0;
}

int RunSaveFileDialog(QVString& path, int32_t& filterIndex, const QVString& initialFolder,
                      const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                      const QVString& title) {
  SFileDialogRequest request;
  QVStringVector parts;
  if (!BuildFilterList(request.filters, parts, filters)) return 0;
  request.save = true;
  request.initialFolder = initialFolder;
  request.initialFileName = initialFileName;
  request.filterIndex = startFilter;
  // The dialog counts filters from 1; the default extension follows the one it shows first.
  const size_t pattern = 2 * static_cast<size_t>(std::max(startFilter, 1)) - 1;
  if (pattern < parts.size()) request.defaultExtension = PatternExtension(*parts[pattern]);
  request.flags = kSaveFlags;
  request.bufferUnits = BufferUnits(kSaveBufferUnits, initialFileName);
  request.title = title;
  const SFileDialogAnswer answer =
      InBracket([&](QVSystemDialogHost& host) { return host.RunFileDialog(request); });
  if (!answer.chosen) return 0;
  path = QVString(
      std::u16string_view(answer.buffer.data(), std::min(answer.buffer.size(), answer.buffer.find(u'\0'))));
  filterIndex = answer.filterIndex - 1;
  return 1;
}

int RunOpenFileDialog(QVStringVector& paths, int32_t& filterIndex, const QVString& initialFolder,
                      const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                      bool multiSelect, const QVString& title) {
  paths.clear();
  filterIndex = 0;
  SFileDialogRequest request;
  QVStringVector parts;
  if (filters.GetLength() != 0 && !BuildFilterList(request.filters, parts, filters)) return 0;
  request.initialFolder = initialFolder;
  request.initialFileName = initialFileName;
  request.filterIndex = startFilter;
  request.flags = multiSelect ? kOpenMultiFlags : kOpenFlags;
  request.bufferUnits = BufferUnits(kOpenBufferUnits, initialFileName);
  request.title = title;
  const SFileDialogAnswer answer =
      InBracket([&](QVSystemDialogHost& host) { return host.RunFileDialog(request); });
  if (!answer.chosen || answer.buffer.empty() || answer.buffer[0] == u'\0') return 0;
  filterIndex = answer.filterIndex;
  ReadSelectedPaths(paths, answer);
  return paths.empty() ? 0 : 1;
}

int RunOpenFileDialogSingle(QVString& path, int32_t& filterIndex, const QVString& initialFolder,
                            const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                            const QVString& title) {
  QVStringVector paths;
  if (RunOpenFileDialog(paths, filterIndex, initialFolder, initialFileName, filters, startFilter, false,
                        title)) {
    path = *paths.front();
    return 1;
  }
  path.Empty();
  filterIndex = 0;
  return 0;
}

int RunOpenFileDialogMulti(QVStringVector& paths, int32_t& filterIndex, const QVString& initialFolder,
                           const QVString& initialFileName, const QVString& filters, int32_t startFilter,
                           const QVString& title) {
  if (RunOpenFileDialog(paths, filterIndex, initialFolder, initialFileName, filters, startFilter, true,
                        title))
    return 1;
  paths.clear();
  filterIndex = 0;
  return 0;
}

int RunColorDialog(QVRGBColor& color, const QVRGBColor& initial, std::vector<QVRGBColor>& customOut,
                   const std::vector<QVRGBColor>& customIn) {
  SColorDialogRequest request;
  request.color = ToColorRef(initial);
  for (size_t i = 0; i < std::min<size_t>(customIn.size(), 16); ++i)
    request.customColors[i] = ToColorRef(customIn[i]);
  request.flags = kColorFlags;
  const SColorDialogAnswer answer =
      InBracket([&](QVSystemDialogHost& host) { return host.RunColorDialog(request); });
  if (!answer.chosen) return 0;
  color = FromColorRef(answer.color);
  customOut.clear();
  for (uint32_t value : answer.customColors) customOut.push_back(FromColorRef(value));
  return 1;
}

}  // namespace Quivane
