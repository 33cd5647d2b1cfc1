#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace Quivane {

// Where and why a failure was raised. Raise sites fill only the code; the texts stay
// empty and the line 0, so messages are stable across builds.
struct SErrorRecord {
  int16_t code = 0;
  const char* sourceFile = "";
  int32_t line = 0;
  const char* function = "";
};

// Base of every failure the framework reports. The message is built once at
// construction into a fixed 1024-byte buffer so that what() never allocates.
class QVException : public std::exception {
 public:
  static constexpr size_t kMessageCapacity = 1024;

  explicit QVException(const SErrorRecord& record);
  QVException(const QVException& other);
  QVException& operator=(const QVException& other);
  ~QVException() override;

  const char* what() const noexcept override;

  int16_t GetCode() const { return m_code; }
  const std::string& GetSourceFile() const { return m_sourceFile; }
  int32_t GetLine() const { return m_line; }
  const std::string& GetFunction() const { return m_function; }

 private:
  std::unique_ptr<char[]> m_message;
  int16_t m_code;
  std::string m_sourceFile;
  int32_t m_line;
  std::string m_function;
};

// Raises a QVException carrying only a code, as every raise site of the framework does.
[[noreturn]] void ThrowQVException(int16_t code);

}  // namespace Quivane
