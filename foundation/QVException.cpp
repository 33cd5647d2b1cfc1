#include "foundation/QVException.h"

#include <cstdio>
#include <cstring>

namespace Quivane {

QVException::QVException(const SErrorRecord& record)
    : m_message(new char[kMessageCapacity]()),
      m_code(record.code),
      m_sourceFile(record.sourceFile ? record.sourceFile : ""),
      m_line(record.line),
      m_function(record.function ? record.function : "") {
  std::snprintf(m_message.get(), kMessageCapacity, "Error : %d\n%s(%d):%s\n", static_cast<int>(m_code),
                m_sourceFile.c_str(), static_cast<int>(m_line), m_function.c_str());
}

QVException::QVException(const QVException& other)
    : std::exception(other),
      m_message(new char[kMessageCapacity]),
      m_code(other.m_code),
      m_sourceFile(other.m_sourceFile),
      m_line(other.m_line),
      m_function(other.m_function) {
  std::memcpy(m_message.get(), other.m_message.get(), kMessageCapacity);
}

QVException& QVException::operator=(const QVException& other) {
  if (this != &other) {
    std::memcpy(m_message.get(), other.m_message.get(), kMessageCapacity);
    m_code = other.m_code;
    m_sourceFile = other.m_sourceFile;
    m_line = other.m_line;
    m_function = other.m_function;
  }
  return *this;
}

QVException::~QVException() = default;

const char* QVException::what() const noexcept { return m_message.get(); }

void ThrowQVException(int16_t code) { throw QVException(SErrorRecord{code}); }

}  // namespace Quivane
