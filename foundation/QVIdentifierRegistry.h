#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/QVCriticalSection.h"

namespace Quivane {

class QVString;

// Hands out the run-time numbers of named identifiers. Every number comes from one
// counter, so numbers never repeat within a run; named requests (kind other than 0)
// remember the number under their owner and name and can be looked up backwards.
// Numbers are valid for one run only and are never stored.
class QVIdentifierRegistry {
 public:
  static constexpr int32_t kCounterStart = 0x10000000;

  // Create makes the process-wide registry unless one exists; Destroy deletes it. Both run
  // on the user-interface thread while no other thread asks for numbers.
  static void Create();
  static void Destroy();
  // Raises QVException 1 when there is no registry.
  static QVIdentifierRegistry& Get();

  QVIdentifierRegistry(const QVIdentifierRegistry&) = delete;
  QVIdentifierRegistry& operator=(const QVIdentifierRegistry&) = delete;
  virtual ~QVIdentifierRegistry();

  // Kind 0 takes a fresh number and records nothing. Any other kind returns the number of
  // the exact (owner, name) pair, byte for byte, numbering the pair on its first request.
  // A declared request marks the entry as declared by an identifier of the program.
  // Null texts count as empty.
  int32_t Assign(const char* owner, const char* name, int32_t kind, int32_t declared);
  // The named number of the UTF-8 forms of both strings, not declared. Raises QVException 1
  // for a string holding a lone surrogate.
  int32_t AssignByString(const QVString& owner, const QVString& name);
  // The owner and name recorded for a number; false with both strings unchanged when the
  // number was not handed out to a named request.
  bool Lookup(int32_t id, QVString& owner, QVString& name);

 private:
  struct SEntry {
    int32_t declared;
    int32_t id;
  };
  using NameMap = std::unordered_map<std::string, SEntry>;

  QVIdentifierRegistry() = default;
  int32_t AssignNamed(std::string_view owner, std::string_view name, int32_t declared);
  int32_t NextNumber() { return m_counter.fetch_add(1) + 1; }

  QVCriticalSection m_lock;
  std::unordered_map<std::string, NameMap> m_owners;
  std::atomic<int32_t> m_counter{kCounterStart};
};

// The same three operations on the process-wide registry (QVException 1 when it is missing).
int32_t AssignIdentifier(const char* owner, const char* name, int32_t kind, int32_t declared);
int32_t AssignIdentifierByString(const QVString& owner, const QVString& name);
bool LookupIdentifierName(int32_t id, QVString& owner, QVString& name);

}  // namespace Quivane
