#include "appcore/QVEncyclopedia.h"

namespace Quivane {

namespace {
const std::any kEmptyValue;
}

QVEncyclopedia::QVEncyclopedia() = default;

QVEncyclopedia::QVEncyclopedia(const QVEncyclopedia& other) = default;

QVEncyclopedia& QVEncyclopedia::operator=(const QVEncyclopedia& other) {
  if (this != &other) {
    // Build the clone first so a failed copy leaves this store as it was.
    std::map<uint32_t, std::any> copy(other.m_entries);
    m_entries.swap(copy);
  }
  return *this;
}

QVEncyclopedia::~QVEncyclopedia() = default;

const std::any& QVEncyclopedia::Find(uint32_t key) const {
  auto it = m_entries.find(key);
  return it == m_entries.end() ? kEmptyValue : it->second;
}

void QVEncyclopedia::Set(uint32_t key, std::any& value) { m_entries[key].swap(value); }

void QVEncyclopedia::Erase(uint32_t key) { m_entries.erase(key); }

void QVEncyclopedia::SetController(uint32_t key, const std::shared_ptr<QVController>& controller) {
  SetValue(key, controller);
}

bool QVEncyclopedia::GetController(uint32_t key, std::shared_ptr<QVController>& out) const {
  return GetValue(key, out);
}

}  // namespace Quivane
