#pragma once

#include <boost/container/small_vector.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "appcore/QVAnyValue.h"

namespace Quivane {

class QVController;

// Integer-keyed store of values of any copyable type. Readers get a value back only
// at the exact type it was stored with, so a parameter of one kind can never be
// misread as another; a missing key reads as the store's always-empty value.
// Stores hold a handful of entries (an event's record, its view, its controller), so
// they sit unsorted in a short array inside the store: copying an event that carries a
// few small records allocates nothing.
class QVEncyclopedia {
 public:
  QVEncyclopedia();
  QVEncyclopedia(const QVEncyclopedia& other);
  QVEncyclopedia& operator=(const QVEncyclopedia& other);
  virtual ~QVEncyclopedia();

  // The stored value, or the empty value when the key is missing.
  const QVAnyValue& Find(uint32_t key) const {
    const size_t index = IndexOf(key);
    return index == kMissing ? EmptyValue() : m_entries[index].value;
  }
  // Exchanges the entry's content with value; value comes back holding the old content.
  void Set(uint32_t key, QVAnyValue& value);
  void Erase(uint32_t key);
  bool Contains(uint32_t key) const { return IndexOf(key) != kMissing; }

  template <class T>
  void SetValue(uint32_t key, T value) {
    const size_t index = IndexOf(key);
    if (index == kMissing) {
      m_entries.push_back(SEntry{key, QVAnyValue(std::move(value))});
    } else {
      m_entries[index].value = QVAnyValue(std::move(value));
    }
    ++m_revision;
  }

  // Lets change edit the entry in place when it holds exactly a T; false, and change not
  // called, otherwise.
  template <class T, class Change>
  bool ChangeValue(uint32_t key, Change&& change) {
    const size_t index = IndexOf(key);
    T* value = index == kMissing ? nullptr : m_entries[index].value.Get<T>();
    if (value == nullptr) return false;
    ++m_revision;
    change(*value);
    return true;
  }

  // Changes with every write, assignment included (never copied from another store), so
  // whoever hands the same store out twice can tell whether it was written in between.
  uint64_t GetRevision() const { return m_revision; }

  // True and out set only when the entry holds exactly a T; out is untouched otherwise.
  template <class T>
  bool GetValue(uint32_t key, T& out) const {
    const T* value = Find(key).Get<T>();
    if (value == nullptr) {
      return false;
    }
    out = *value;
    return true;
  }

  void SetController(uint32_t key, const std::shared_ptr<QVController>& controller);
  bool GetController(uint32_t key, std::shared_ptr<QVController>& out) const;

 private:
  struct SEntry {
    uint32_t key;
    QVAnyValue value;
  };

  static constexpr size_t kMissing = static_cast<size_t>(-1);
  // Asked on every hop of every event, so it is kept where callers can inline it.
  size_t IndexOf(uint32_t key) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i].key == key) return i;
    }
    return kMissing;
  }
  static const QVAnyValue& EmptyValue();

  boost::container::small_vector<SEntry, 4> m_entries;
  uint64_t m_revision = 0;
};

}  // namespace Quivane
