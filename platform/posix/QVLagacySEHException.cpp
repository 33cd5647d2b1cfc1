#include "platform/posix/QVLagacySEHException.h"

#include <cstdio>
#include <cstring>

namespace Quivane::Legacy {

namespace {

// The fixed text of a code, or null for the codes whose text carries numbers.
const char* FixedText(uint32_t code) {
  switch (code) {
    case FaultCode::kDatatypeMisalignment:
      return "exception alignment";
    case FaultCode::kIllegalInstruction:
      return "exception illegal instruction";
    case FaultCode::kArrayBoundsExceeded:
      return "exception array bounds";
    case FaultCode::kIntDivideByZero:
      return "exception division by zero";
    case FaultCode::kIntOverflow:
      return "exception overflow";
    case FaultCode::kPrivilegedInstruction:
      return "exception privileged instruction";
    case FaultCode::kStackOverflow:
      return "exception stack overflow";
    default:
      return nullptr;
  }
}

}  // namespace

void QVLagacySEHException::Format(char* buffer, size_t size, const SFaultRecord& record) {
  if (size == 0) return;
  int length = 0;
  if (const char* text = FixedText(record.code)) {
    length = std::snprintf(buffer, size, "%s", text);
  } else if (record.code == FaultCode::kAccessViolation && record.parameterCount == 2) {
    // Addresses show their low 32 bits, as the message has always printed them.
    length = std::snprintf(buffer, size, "page fault on %s access 0x%08lx",
                           record.parameters[0] ? "write" : "read",
                           static_cast<unsigned long>(static_cast<uint32_t>(record.parameters[1])));
  } else if (record.code == FaultCode::kAccessViolation) {
    length = std::snprintf(buffer, size, "page fault 0x%08x", record.code);
  } else {
    length = std::snprintf(buffer, size, "exception 0x%08x", record.code);
  }
  if (length < 0 || static_cast<size_t>(length) >= size) return;
  std::snprintf(buffer + length, size - static_cast<size_t>(length), " at address 0x%08lx\n",
                static_cast<unsigned long>(static_cast<uint32_t>(record.address)));
}

QVLagacySEHException::QVLagacySEHException(const SFaultRecord& record)
    : m_message(std::make_unique<char[]>(kMessageSize)) {
  Format(m_message.get(), kMessageSize, record);
}

QVLagacySEHException::QVLagacySEHException(const QVLagacySEHException& other)
    : std::exception(other), m_message(std::make_unique<char[]>(kMessageSize)) {
  std::memcpy(m_message.get(), other.m_message.get(), kMessageSize);
}

QVLagacySEHException& QVLagacySEHException::operator=(const QVLagacySEHException& other) {
  if (this != &other) std::memcpy(m_message.get(), other.m_message.get(), kMessageSize);
  return *this;
}

QVLagacySEHException::~QVLagacySEHException() = default;

const char* QVLagacySEHException::what() const noexcept { return m_message.get(); }

}  // namespace Quivane::Legacy
