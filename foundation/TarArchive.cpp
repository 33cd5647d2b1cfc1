#include "foundation/TarArchive.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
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
constexpr size_t kPrefixOffset = 345, kPrefixSize = 155;
// Far above any real name or set of pax records; a larger metadata entry is damage.
constexpr uint64_t kMaxMetadataSize = 1 << 20;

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

// Names a file cannot be unpacked under: empty, absolute, on a drive, climbing out with
// "..", ending in a separator (a folder's name), or holding a zero byte (the system would
// read a shorter name).
bool IsUnsafeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  if (name.back() == '/' || name.back() == '\\' || name.find('\0') != std::string::npos) return true;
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

// Bytes from the position to the end of the input, or -1 when the stream cannot seek.
int64_t RemainingBytes(std::istream& input) {
  std::streampos here = input.tellg();
  if (here < 0) return -1;
  input.seekg(0, std::ios::end);
  std::streampos end = input.tellg();
  input.clear();
  input.seekg(here);
  return end < here ? -1 : static_cast<int64_t>(end - here);
}

// Copies in slices; false when the input ends first.
bool CopyBytes(std::istream& input, std::ostream& output, uint64_t size) {
  std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(size, kCopySlice)));
  uint64_t copied = 0;
  while (copied < size) {
    input.read(buffer.data(), static_cast<std::streamsize>(std::min<uint64_t>(size - copied, kCopySlice)));
    std::streamsize got = input.gcount();
    if (got == 0) return false;
    output.write(buffer.data(), got);
    copied += static_cast<uint64_t>(got);
  }
  return true;
}

// The data of a metadata entry and its padding; false when it is implausibly large or cut short.
bool ReadMetadata(std::istream& input, uint64_t size, std::string& data) {
  if (size > kMaxMetadataSize) return false;
  data.resize(static_cast<size_t>(size));
  input.read(data.data(), static_cast<std::streamsize>(size));
  return input.gcount() == static_cast<std::streamsize>(size) && SkipForward(input, PaddingAfter(size));
}

bool ParseDecimal(const std::string& text, uint64_t& value) {
  // At most 18 digits, so that a size and its padding stay a valid forward seek.
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// Pax records, each "<length> <key>=<value>\n" with the length counting the whole record.
// Only "path" and "size" matter here; zero bytes may pad the end.
bool ParsePaxRecords(const std::string& data, std::optional<std::string>& path,
                     std::optional<uint64_t>& size) {
  size_t start = 0;
  while (start < data.size() && data[start] != '\0') {
    size_t space = data.find(' ', start);
    uint64_t length = 0;
    if (space == std::string::npos || !ParseDecimal(data.substr(start, space - start), length) ||
        length > data.size() - start || start + length <= space + 1 || data[start + length - 1] != '\n')
      return false;
    size_t end = start + static_cast<size_t>(length) - 1;
    size_t equals = data.find('=', space + 1);
    if (equals == std::string::npos || equals >= end) return false;
    std::string key = data.substr(space + 1, equals - space - 1);
    std::string value = data.substr(equals + 1, end - equals - 1);
    if (key == "path") {
      path = value;
    } else if (key == "size") {
      uint64_t parsed = 0;
      if (!ParseDecimal(value, parsed)) return false;
      size = parsed;
    }
    start += static_cast<size_t>(length);
  }
  return true;
}

// The name field, behind the 155-byte prefix when a POSIX ustar header has one (GNU
// headers use that area for other fields and carry long names in 'L' entries instead).
std::string HeaderName(const Header& header) {
  auto text = [&header](size_t offset, size_t size) {
    const char* start = reinterpret_cast<const char*>(&header[offset]);
    return std::string(start, strnlen(start, size));
  };
  std::string name = text(0, kNameSize);
  bool posix = std::memcmp(&header[kMagicOffset], "ustar\0", 6) == 0;
  std::string prefix = posix ? text(kPrefixOffset, kPrefixSize) : std::string();
  return prefix.empty() ? name : prefix + "/" + name;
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
  // Long names come in metadata entries before the header they belong to: a GNU 'L'
  // entry holds the whole name, a pax 'x' entry holds "path" (and "size") records.
  std::optional<std::string> longName;
  std::optional<std::string> paxPath;
  std::optional<uint64_t> paxSize;
  for (;;) {
    Header header{};
    input.read(reinterpret_cast<char*>(header.data()), kBlock);
    if (input.gcount() != static_cast<std::streamsize>(kBlock)) return -1;
    uint64_t checksum = ParseOctal(header, kChecksum);
    if (checksum == 0) {
      bool zeros = std::all_of(header.begin(), header.end(), [](unsigned char b) { return b == 0; });
      // Metadata with no entry after it is damage, not an end.
      return zeros && !longName && !paxPath && !paxSize ? 0 : -1;
    }
    if (ChecksumWithSpaces(header) != checksum) return -1;
    size = ParseOctal(header, kSize);
    unsigned char type = header[kTypeOffset];
    if (type == 'L' || type == 'x') {
      std::string data;
      if (!ReadMetadata(input, size, data)) return -1;
      if (type == 'L') {
        longName = data.substr(0, data.find('\0'));
      } else if (!ParsePaxRecords(data, paxPath, paxSize)) {
        return -1;
      }
      continue;
    }
    if (paxSize) size = *paxSize;
    if (type != '0') return SkipForward(input, size + PaddingAfter(size)) ? 2 : -1;

    std::string name = paxPath ? *paxPath : longName ? *longName : HeaderName(header);
    if (IsUnsafeName(name)) return -1;
    std::replace(name.begin(), name.end(), '/', '\\');
    entryName = name;
    return 1;
  }
}

int ReadTarEntryData(std::istream& input, std::ostream& output, uint64_t size) {
  // Measured before anything is written, so data cut short reaches the output not at all.
  int64_t remaining = RemainingBytes(input);
  if (remaining < 0 || static_cast<uint64_t>(remaining) < size || !CopyBytes(input, output, size)) return -1;
  input.clear();
  SkipForward(input, PaddingAfter(size));
  return 1;
}

}  // namespace Quivane
