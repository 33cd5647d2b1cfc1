#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Quivane {

class QVString;

// A static name for a command, event kind or value key. Its number is asked of the
// identifier registry on first use, from whichever thread comes first, and stays fixed
// for the run. Kind 1 shares the number of every identifier with the same owner and name;
// kind 0 (anonymous) gets a number of its own. The texts are not copied: they must
// outlive the identifier (in practice they are literals).
class QVNamedIdentifier {
 public:
  constexpr QVNamedIdentifier(const char* owner, const char* name, int32_t kind)
      : m_kind(kind), m_owner(owner), m_name(name) {}
  QVNamedIdentifier(const QVNamedIdentifier&) = delete;
  QVNamedIdentifier& operator=(const QVNamedIdentifier&) = delete;

  // Raises QVException 1 while there is no registry; the identifier then stays
  // unnumbered and the next call asks again.
  // Once numbered, the number is read without taking the once flag: identifiers are asked
  // on every event delivery.
  int32_t GetID() const {
    const int32_t id = m_id.load(std::memory_order_acquire);
    return id != 0 ? id : AssignID();
  }

  bool operator==(int32_t id) const { return GetID() == id; }
  bool operator!=(int32_t id) const { return GetID() != id; }

  // The number of a named identifier given as strings (read from settings or resources);
  // the same as a static identifier's with that owner and name, whichever comes first.
  static int32_t GetIDOf(const QVString& owner, const QVString& name);
  // The owner and name of a named identifier's number; false with both strings unchanged
  // for a number no named identifier has.
  static bool LookupNames(QVString& owner, QVString& name, int32_t id);

 private:
  int32_t m_kind;
  const char* m_owner;
  const char* m_name;
  mutable std::once_flag m_once;
  int32_t AssignID() const;

  mutable std::atomic<int32_t> m_id{0};
};

}  // namespace Quivane
