#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <typeinfo>

namespace Quivane {

class QVController;

// Integer-keyed store of values of any copyable type. Readers get a value back only
// at the exact type it was stored with, so a parameter of one kind can never be
// misread as another; a missing key reads as the store's always-empty value.
class QVEncyclopedia {
 public:
  QVEncyclopedia();
  QVEncyclopedia(const QVEncyclopedia& other);
  QVEncyclopedia& operator=(const QVEncyclopedia& other);
  virtual ~QVEncyclopedia();

  // The stored value, or the empty value when the key is missing.
  const std::any& Find(uint32_t key) const;
  // Exchanges the entry's content with value; value comes back holding the old content.
  void Set(uint32_t key, std::any& value);
  void Erase(uint32_t key);
  bool Contains(uint32_t key) const { return m_entries.count(key) != 0; }

  template <class T>
  void SetValue(uint32_t key, T value) {
    std::any holder(std::move(value));
    Set(key, holder);
  }

  // True and out set only when the entry holds exactly a T; out is untouched otherwise.
  template <class T>
  bool GetValue(uint32_t key, T& out) const {
    const std::any& value = Find(key);
    if (value.type() != typeid(T)) {
      return false;
    }
    out = *std::any_cast<T>(&value);
    return true;
  }

  void SetController(uint32_t key, const std::shared_ptr<QVController>& controller);
  bool GetController(uint32_t key, std::shared_ptr<QVController>& out) const;

 private:
  std::map<uint32_t, std::any> m_entries;
};

}  // namespace Quivane
