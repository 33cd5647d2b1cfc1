#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

namespace Quivane::Legacy {

// Codes of hardware faults, with the values the framework's handlers were written for.
namespace FaultCode {
constexpr uint32_t kDatatypeMisalignment = 0x80000002;
constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kInPageError = 0xC0000006;
constexpr uint32_t kIllegalInstruction = 0xC000001D;
constexpr uint32_t kArrayBoundsExceeded = 0xC000008C;
constexpr uint32_t kFloatDenormalOperand = 0xC000008D;
constexpr uint32_t kFloatDivideByZero = 0xC000008E;
constexpr uint32_t kFloatInexactResult = 0xC000008F;
constexpr uint32_t kFloatInvalidOperation = 0xC0000090;
constexpr uint32_t kFloatOverflow = 0xC0000091;
constexpr uint32_t kFloatUnderflow = 0xC0000093;
constexpr uint32_t kIntDivideByZero = 0xC0000094;
constexpr uint32_t kIntOverflow = 0xC0000095;
constexpr uint32_t kPrivilegedInstruction = 0xC0000096;
constexpr uint32_t kStackOverflow = 0xC00000FD;
}  // namespace FaultCode

// What is known of one fault: its code, the faulting instruction and, for an access
// violation, two parameters: non-zero for a write, then the address accessed.
struct SFaultRecord {
  uint32_t code = 0;
  uint64_t address = 0;
  uint32_t parameterCount = 0;
  uint64_t parameters[2] = {0, 0};
};

// A hardware fault on the user-interface thread, turned into an ordinary exception so the
// framework's catch-all handlers can cancel the operation at hand and go on.
class QVLagacySEHException : public std::exception {
 public:
  static constexpr size_t kMessageSize = 2048;

  explicit QVLagacySEHException(const SFaultRecord& record);
  QVLagacySEHException(const QVLagacySEHException& other);
  QVLagacySEHException& operator=(const QVLagacySEHException& other);
  ~QVLagacySEHException() override;

  const char* what() const noexcept override;

  // Writes the message into the buffer (cut to fit, always terminated). It allocates
  // nothing, so a fault that cannot be thrown can still be reported.
  static void Format(char* buffer, size_t size, const SFaultRecord& record);

 private:
  std::unique_ptr<char[]> m_message;
};

}  // namespace Quivane::Legacy
