#include "appcore/QVEncyclopedia.h"

namespace Quivane {

namespace {
const QVAnyValue kEmptyValue;
}

QVEncyclopedia::QVEncyclopedia() = default;

QVEncyclopedia::QVEncyclopedia(const QVEncyclopedia& other) : m_entries(other.m_entries) {}

QVEncyclopedia& QVEncyclopedia::operator=(const QVEncyclopedia& other) {
  if (this != &other) {
    // Build the clone first so a failed copy leaves this store as it was.
    boost::container::small_vector<SEntry, 4> copy(other.m_entries);
    m_entries.swap(copy);
    ++m_revision;
  }
  return *this;
}

QVEncyclopedia::~QVEncyclopedia() = default;

const QVAnyValue& QVEncyclopedia::EmptyValue() { return kEmptyValue; }

void QVEncyclopedia::Set(uint32_t key, QVAnyValue& value) {
  ++m_revision;
  const size_t index = IndexOf(key);
  if (index != kMissing) {
    m_entries[index].value.Swap(value);
    return;
  }
  m_entries.push_back(SEntry{key, std::move(value)});
  value.Reset();
}

void QVEncyclopedia::Erase(uint32_t key) {
  const size_t index = IndexOf(key);
  if (index == kMissing) return;
  ++m_revision;
  // Order carries no meaning, so the last entry fills the gap.
  if (index + 1 != m_entries.size()) m_entries[index] = std::move(m_entries.back());
  m_entries.pop_back();
}

void QVEncyclopedia::SetController(uint32_t key, const std::shared_ptr<QVController>& controller) {
  SetValue(key, controller);
}

bool QVEncyclopedia::GetController(uint32_t key, std::shared_ptr<QVController>& out) const {
  return GetValue(key, out);
}

}  // namespace Quivane
