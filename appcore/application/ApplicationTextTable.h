#pragma once

#include <cstdint>
#include <map>

#include "foundation/QVString.h"

namespace Quivane {

// Process-wide texts under 32-bit keys; in practice the application's title, which window
// captions and the framework's message boxes read. Used on the user-interface thread only.
class ApplicationTextTable {
 public:
  static constexpr uint32_t ApplicationTitleKey = 1;

  // Creates the table when there is none (framework start-up).
  static void Create();
  static void Destroy();

  // Keeps a copy of the text under the key, replacing an earlier one. QVException code 1
  // when there is no table.
  static void Set(uint32_t key, const QVString& text);
  // Copies the kept text and returns 1; clears text and returns 0 for an absent key.
  // QVException code 1 when there is no table.
  static int32_t Get(uint32_t key, QVString& text);

 private:
  static std::map<uint32_t, QVString>& GetTexts();
};

}  // namespace Quivane
