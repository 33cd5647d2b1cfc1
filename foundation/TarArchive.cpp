#include "foundation/TarArchive.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Quivane {

namespace {

constexpr size_t kBlock = 512;
constexpr size_t kNameSize = 100;
constexpr size_t kOwnerNameMax = 31;
constexpr uint64_t kMaxEntrySize = 0xFFFFFFFFull;
constexpr std::streamsize kCopySlice = 262144;

struct Field {
  size_t offset;
  size_t size;
};
constexpr Field kMode{100, 8}, kOwnerId{108, 8}, kGroupId{116, 8}, kSize{124, 12}, kTime{136, 12},
    kChecksum{148, 8};
constexpr size_t kTypeOffset = 156, kMagicOffset = 257, kVersionOffset = 263, kOwnerNameOffset = 265;
constexpr size_t kWrittenHeaderBytes = 500;

using Header = std::array<unsigned char, kBlock>;

// Zero-padded octal of width - 1 digits and a terminating zero byte.
void PutOctal(Header& header, Field field, uint64_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(field.size - 1),
                static_cast<unsigned long long>(value));
  std::memcpy(&header[field.offset], text, field.size - 1);
  header[field.offset + field.size - 1] = 0;
}

// Leading non-digits are skipped, then octal digits are read up to the field's end.
uint64_t ParseOctal(const Header& header, Field field) {
  size_t i = field.offset, end = field.offset + field.size;
  while (i < end && (header[i] < '0' || header[i] > '7')) ++i;
  uint64_t value = 0;
  for (; i < end && header[i] >= '0' && header[i] <= '7'; ++i) value = value * 8 + (header[i] - '0');
  return value;
}

uint32_t ChecksumWithSpaces(const Header& header) {
  uint32_t sum = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    bool inChecksum = i >= kChecksum.offset && i < kChecksum.offset + kChecksum.size;
    sum += inChecksum ? ' ' : header[i];
  }
  return sum;
}

uint64_t PaddingAfter(uint64_t size) { return (kBlock - size % kBlock) % kBlock; }

bool IsUnsafeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

Header BuildHeader(const std::string& owner, const std::string& entryName, uint64_t size,
                   uint32_t modificationTime) {
  Header header{};
  std::string name = entryName;
  std::replace(name.begin(), name.end(), '\\', '/');
  std::memcpy(&header[0], name.data(), name.size());
  std::memcpy(&header[kMode.offset], "0000777", 7);
  PutOctal(header, kOwnerId, 0);
  PutOctal(header, kGroupId, 0);
  PutOctal(header, kSize, size);
  PutOctal(header, kTime, modificationTime);
  header[kTypeOffset] = '0';
  std::memcpy(&header[kMagicOffset], "ustar", 6);
  std::memcpy(&header[kVersionOffset], "00", 2);
  std::memcpy(&header[kOwnerNameOffset], owner.data(), std::min(owner.size(), kOwnerNameMax));
  PutOctal(header, kChecksum, ChecksumWithSpaces(header));
  return header;
}

void WriteZeros(std::ostream& output, uint64_t count) {
  static const char zeros[kBlock] = {};
  while (count > 0) {
    std::streamsize n = static_cast<std::streamsize>(std::min<uint64_t>(count, kBlock));
    output.write(zeros, n);
    count -= n;
  }
}

bool SkipForward(std::istream& input, uint64_t count) {
  input.seekg(static_cast<std::streamoff>(count), std::ios::cur);
  return static_cast<bool>(input);
}

}  // namespace

bool WriteTarEntry(const std::string& owner, const std::string& entryName, std::istream& input,
                   std::ostream& output, uint32_t modificationTime) {
  if (!input || !output) return false;
  if (entryName.size() > kNameSize) return false;
  // The size is measured before anything is written so that a refused entry leaves the
  // archive as it was.
  std::streampos start = input.tellg();
  input.seekg(0, std::ios::end);
  std::streampos end = input.tellg();
  input.seekg(start);
  if (!input || end < start) return false;
  uint64_t size = static_cast<uint64_t>(end - start);
  if (size > kMaxEntrySize) return false;

  Header header = BuildHeader(owner, entryName, size, modificationTime);
  output.write(reinterpret_cast<const char*>(header.data()), kWrittenHeaderBytes);
  WriteZeros(output, kBlock - kWrittenHeaderBytes);
  std::vector<char> buffer(kCopySlice);
  uint64_t copied = 0;
  while (copied < size && input) {
    input.read(buffer.data(), static_cast<std::streamsize>(std::min<uint64_t>(size - copied, kCopySlice)));
    output.write(buffer.data(), input.gcount());
    copied += static_cast<uint64_t>(input.gcount());
  }
  WriteZeros(output, PaddingAfter(size));
  return true;
}

bool WriteTarEnd(std::ostream& output) {
  if (!output) return false;
  WriteZeros(output, 2 * kBlock);
  return true;
}

int ReadTarHeader(std::istream& input, std::string& entryName, uint64_t& size) {
  Header header{};
  input.read(reinterpret_cast<char*>(header.data()), kBlock);
  if (input.gcount() != static_cast<std::streamsize>(kBlock)) return -1;
  uint64_t checksum = ParseOctal(header, kChecksum);
  if (checksum == 0)
    return std::all_of(header.begin(), header.end(), [](unsigned char b) { return b == 0; }) ? 0 : -1;
  if (ChecksumWithSpaces(header) != checksum) return -1;
  size = ParseOctal(header, kSize);
  if (header[kTypeOffset] != '0') return SkipForward(input, size + PaddingAfter(size)) ? 2 : -1;

  const char* nameStart = reinterpret_cast<const char*>(header.data());
  std::string name(nameStart, strnlen(nameStart, kNameSize));
  if (IsUnsafeName(name)) return -1;
  std::replace(name.begin(), name.end(), '/', '\\');
  entryName = name;
  return 1;
}

int ReadTarEntryData(std::istream& input, std::ostream& output, uint64_t size) {
  std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(size, kCopySlice)));
  uint64_t copied = 0;
  while (copied < size) {
    input.read(buffer.data(), static_cast<std::streamsize>(std::min<uint64_t>(size - copied, kCopySlice)));
    std::streamsize got = input.gcount();
    output.write(buffer.data(), got);
    copied += static_cast<uint64_t>(got);
    if (got == 0) break;
  }
  if (copied < size) return -1;
  input.clear();
  SkipForward(input, PaddingAfter(size));
  return 1;
}

}  // namespace Quivane
