#include <cstring>

#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"
#include "platform/api/SNativeFormData.h"
#include "platform/posix/TransferFormatTable.h"

namespace Quivane {

namespace {

constexpr int32_t kDropFilesHeader = 20;
constexpr int32_t kTextLimit = 268435456;  // 2^28 characters
constexpr char kPrivateTag[] = "1CA5D87A-BCB1-438e-9072-681FC8DD93AC";
constexpr int32_t kTagLength = 37;  // the tag with its zero byte
constexpr int32_t kPrivateHeader = 4 + kTagLength + 4;

void PutBigEndian(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

uint32_t GetBigEndian(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | at[3];
}

uint32_t GetLittleEndian(const uint8_t* at) {
  return at[0] | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

char16_t UnitAt(const uint8_t* at) { return static_cast<char16_t>(at[0] | at[1] << 8); }

void AppendUnits(QVData& block, const QVString& text) {
  const int32_t start = block.GetSize();
  uint8_t* out = block.SetSize(start + (text.GetLength() + 1) * 2) + start;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    out[2 * i] = static_cast<uint8_t>(text.At(i));
    out[2 * i + 1] = static_cast<uint8_t>(text.At(i) >> 8);
  }
  out[2 * text.GetLength()] = out[2 * text.GetLength() + 1] = 0;
}

// The UTF-16 units from `offset` up to the first zero unit, bounded by the block.
QVString ReadUnits(const QVData& block, int32_t offset, int32_t* end) {
  const int32_t units = (block.GetSize() - offset) / 2;
  const uint8_t* bytes = block.GetBuffer() + offset;
  int32_t length = 0;
  while (length < units && UnitAt(bytes + 2 * length) != 0) ++length;
  if (length == units || length >= kTextLimit) ThrowQVException(1);
  QVString text;
  char16_t* out = text.SetLength(length);
  for (int32_t i = 0; i < length; ++i) out[i] = UnitAt(bytes + 2 * i);
  if (end) *end = offset + 2 * (length + 1);
  return text;
}

// The bytes from `offset` up to the first zero byte, in the system code page.
QVString ReadAnsi(const QVData& block, int32_t offset, int32_t* end) {
  const uint8_t* bytes = block.GetBuffer() + offset;
  const int32_t size = block.GetSize() - offset;
  const void* zero = std::memchr(bytes, 0, static_cast<size_t>(size));
  if (!zero) ThrowQVException(1);
  const int32_t length = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - bytes);
  if (length >= kTextLimit) ThrowQVException(1);
  QVString text;
  QVTextEncoding::FromAnsi(text, bytes, length);
  if (end) *end = offset + length + 1;
  return text;
}

bool IsItemOf(const SNativeFormData* item, int32_t kind, uint32_t format) {
  return item && item->handle && item->kind == kind && (item->format & 0xFFFF) == format;
}

NativeFormDataPtr Owned(int32_t kind, uint32_t format, QVData&& block) {
  auto handle = std::make_shared<QVData>();
  handle->Swap(block);
  return NewNativeFormData(kind, format, std::move(handle), kMediumMemory, 1);
}

}  // namespace

NativeFormDataPtr NewNativeFormData(int32_t kind, uint32_t format, std::shared_ptr<const QVData> handle,
                                    int32_t medium, int32_t owned) {
  return NativeFormDataPtr(new SNativeFormData{kind, format, std::move(handle), medium, owned});
}

NativeFormDataPtr WrapNativeFormData(int32_t kind, uint32_t format, std::shared_ptr<const QVData> handle) {
  if (kind == 0 || (format & 0xFFFF) == 0 || !handle) return nullptr;
  return NewNativeFormData(kind, format, std::move(handle), kMediumNone, 0);
}

uint32_t GetNativeClipboardFormat(const SNativeFormData* item) { return item ? item->format : 0; }

int32_t GetNativeMedium(const SNativeFormData* item) { return item ? item->medium : 0; }

std::shared_ptr<const QVData> DetachNativeHandle(SNativeFormData* item) {
  if (!item) return nullptr;
  return std::move(item->handle);
}

NativeFormDataPtr MakeTextFormData(const QVString& text, uint32_t format) {
  const int32_t kind = TransferKindString.GetID();
  QVData block;
  if (format == kClipboardUnicodeText) {
    AppendUnits(block, text);
  } else if (format == kClipboardText) {
    QVTextEncoding::ToAnsi(block, text);
    const uint8_t zero = 0;
    block.Append(&zero, 1);
  } else {
    return NewNativeFormData(kind, format, nullptr, kMediumMemory, 1);
  }
  return Owned(kind, format, std::move(block));
}

NativeFormDataPtr MakeUnicodeTextFormData(const QVString& text) {
  return MakeTextFormData(text, kClipboardUnicodeText);
}

NativeFormDataPtr MakeFileListFormData(const std::vector<std::shared_ptr<QVString>>& paths) {
  QVData block;
  uint8_t* header = block.SetSize(kDropFilesHeader);
  std::memset(header, 0, kDropFilesHeader);
  header[0] = kDropFilesHeader;  // pFiles
  header[16] = 1;                // fWide
  for (const auto& path : paths)
    if (path) AppendUnits(block, *path);
  const uint8_t end[2] = {0, 0};
  block.Append(end, 2);
  return Owned(TransferKindFilePaths.GetID(), kClipboardFileDrop, std::move(block));
}

NativeFormDataPtr MakePrivateFormData(int32_t kind, const QVData& data) {
  if (!TransferFormatTable::IsPrivateTransferKind(kind)) ThrowQVException(2);
  QVData block;
  uint8_t* out = block.SetSize(kPrivateHeader + data.GetSize());
  PutBigEndian(out, kTagLength);
  std::memcpy(out + 4, kPrivateTag, kTagLength);
  PutBigEndian(out + 4 + kTagLength, static_cast<uint32_t>(data.GetSize()));
  if (data.GetSize() > 0)
    std::memcpy(out + kPrivateHeader, data.GetBuffer(), static_cast<size_t>(data.GetSize()));
  return Owned(kind, TransferFormatTable::GetClipboardFormatOfKind(kind), std::move(block));
}

void ReadTextFormData(const SNativeFormData* item, QVString& text) {
  const int32_t kind = TransferKindString.GetID();
  if (IsItemOf(item, kind, kClipboardUnicodeText))
    text = ReadUnits(*item->handle, 0, nullptr);
  else if (IsItemOf(item, kind, kClipboardText))
    text = ReadAnsi(*item->handle, 0, nullptr);
  else
    text.Empty();
}

void ReadFileListFormData(const SNativeFormData* item, std::vector<std::shared_ptr<QVString>>& paths) {
  paths.clear();
  if (!IsItemOf(item, TransferKindFilePaths.GetID(), kClipboardFileDrop)) return;
  const QVData& block = *item->handle;
  if (block.GetSize() < kDropFilesHeader) ThrowQVException(1);
  const uint32_t first = GetLittleEndian(block.GetBuffer());
  const bool wide = GetLittleEndian(block.GetBuffer() + 16) != 0;
  // A header that points past its own block is refused rather than read beyond the end.
  if (first > static_cast<uint32_t>(block.GetSize())) ThrowQVException(1);
  std::vector<std::shared_ptr<QVString>> read;
  int32_t offset = static_cast<int32_t>(first);
  for (;;) {
    QVString name = wide ? ReadUnits(block, offset, &offset) : ReadAnsi(block, offset, &offset);
    if (name.GetLength() == 0) break;
    read.push_back(std::make_shared<QVString>(std::move(name)));
  }
  paths = std::move(read);
}

void ReadFileDropPaths(std::shared_ptr<const QVData> block, std::vector<QVString>& paths) {
  auto item = WrapNativeFormData(TransferKindFilePaths.GetID(), kClipboardFileDrop, std::move(block));
  std::vector<std::shared_ptr<QVString>> read;
  try {
    ReadFileListFormData(item.get(), read);
  } catch (const QVException&) {
    return;
  }
  paths.clear();
  for (const auto& path : read) paths.push_back(*path);
}

void ReadPrivateFormData(const SNativeFormData* item, QVData& data) {
  data.Empty();
  if (!item || !item->handle || !TransferFormatTable::IsPrivateTransferKind(item->kind)) return;
  const QVData& block = *item->handle;
  const uint8_t* bytes = block.GetBuffer();
  const int64_t size = block.GetSize();
  if (size <= 3 || GetBigEndian(bytes) != kTagLength || size < 4 + kTagLength + 4) return;
  if (std::memcmp(bytes + 4, kPrivateTag, kTagLength) != 0) return;
  const uint32_t length = GetBigEndian(bytes + 4 + kTagLength);
  if (length > size - kPrivateHeader) return;
  data.Assign(bytes + kPrivateHeader, static_cast<int32_t>(length));
}

}  // namespace Quivane
