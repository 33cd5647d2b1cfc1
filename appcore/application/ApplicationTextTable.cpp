#include "appcore/application/ApplicationTextTable.h"

#include <memory>

#include "foundation/QVException.h"

namespace Quivane {

namespace {
std::unique_ptr<std::map<uint32_t, QVString>> g_texts;
}  // namespace

void ApplicationTextTable::Create() {
  if (!g_texts) g_texts = std::make_unique<std::map<uint32_t, QVString>>();
}

void ApplicationTextTable::Destroy() { g_texts.reset(); }

std::map<uint32_t, QVString>& ApplicationTextTable::GetTexts() {
  if (!g_texts) ThrowQVException(1);
  return *g_texts;
}

void ApplicationTextTable::Set(uint32_t key, const QVString& text) { GetTexts()[key] = text; }

int32_t ApplicationTextTable::Get(uint32_t key, QVString& text) {
  const auto& texts = GetTexts();
  const auto found = texts.find(key);
  if (found == texts.end()) {
    text = QVString();
    return 0;
  }
  text = found->second;
  return 1;
}

}  // namespace Quivane
