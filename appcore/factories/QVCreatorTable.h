#pragma once

#include <unordered_map>
#include <utility>

#include "foundation/QVException.h"
#include "foundation/QVString.h"

namespace Quivane {

// The shape the view, window and attachment factories share: creators by exact,
// case-sensitive class name.
template <class Creator>
class QVCreatorTable {
 public:
  // QVException 2 for a name registered before; the first creator stays.
  void Register(const QVString& className, Creator creator) {
    if (!m_creators.try_emplace(className, std::move(creator)).second) ThrowQVException(2);
  }
  // QVException 1 for a name nobody registered.
  const Creator& Find(const QVString& className) const {
    const auto found = m_creators.find(className);
    if (found == m_creators.end()) ThrowQVException(1);
    return found->second;
  }

 private:
  std::unordered_map<QVString, Creator> m_creators;
};

}  // namespace Quivane
