#pragma once

namespace Quivane {

class QVModalMode;

// Keeps a mode current for exactly the guard's lifetime.
class QVAutoModalMode {
 public:
  // The mode must outlive the guard.
  explicit QVAutoModalMode(QVModalMode& mode);
  QVAutoModalMode(const QVAutoModalMode&) = delete;
  QVAutoModalMode& operator=(const QVAutoModalMode&) = delete;
  virtual ~QVAutoModalMode();

 private:
  QVModalMode* m_mode;
};

}  // namespace Quivane
