#pragma once

#include "foundation/QVException.h"

namespace Quivane {

// The one failure of the database layer. It always carries code 0: callers of the
// database layer only ever distinguish "failed" from "done". Failures a user may meet
// with a damaged or hostile file also say why, in a fixed text that what() returns.
class QVDBException : public QVException {
 public:
  QVDBException();
  // `reason` is a string literal: it is kept, not copied.
  explicit QVDBException(const char* reason);

  const char* what() const noexcept override;
  // Empty unless the raise site gave a reason.
  const char* GetReason() const { return m_reason; }

 private:
  const char* m_reason = "";
};

}  // namespace Quivane
