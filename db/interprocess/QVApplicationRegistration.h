#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "foundation/QVString.h"

namespace Quivane {

// The key=value pairs of one registration file, by which an installed program of the suite
// announces itself to the others. The files come from other installers, so every byte is
// checked: anything malformed rejects the whole file with QVException 1.
class QVApplicationRegistration {
 public:
  // Registration files are a few lines long; anything larger is not one of them, and
  // refusing it keeps a stray large file in the folder from being read into memory.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  // The sort position of a registration without a usable "Sort" value.
  static constexpr int32_t kUnsortedPosition = 2147483647;

  // Replaces the pairs with those of the file. QVFileException 103 when it cannot be
  // opened (a folder, say); QVException 1 when it is too large, cannot be read whole or is
  // malformed. The pairs are left empty after a failure.
  void ReadFile(const QVString& path);
  // Replaces the pairs with those of the bytes; QVException 1 when they are malformed or
  // more than kMaxFileBytes. The pairs are left empty after a failure.
  void Parse(const uint8_t* bytes, size_t count);

  // False, with `value` unchanged, when the key is absent. Keys are case-sensitive.
  bool GetValue(QVString& value, const QVString& key) const;
  // The integer part (toward zero) of the decimal number under "Sort", held to the 32-bit
  // range; kUnsortedPosition when it is absent or not a number.
  int32_t GetSortPosition() const;
  size_t GetPairCount() const { return m_pairs.size(); }

 private:
  void ParseBytes(const uint8_t* bytes, size_t count);
  void StorePair(const std::string& key, const std::string& value);

  std::unordered_map<QVString, QVString> m_pairs;
};

}  // namespace Quivane
