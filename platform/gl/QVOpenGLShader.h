#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// One GLSL program of a vertex and a fragment shader. The caller passes the source texts
// and keeps the context the program was made in current; the driver's log of the last
// compilation stays readable.
class QVOpenGLShader {
 public:
  QVOpenGLShader() = default;
  QVOpenGLShader(const QVOpenGLShader&) = delete;
  QVOpenGLShader& operator=(const QVOpenGLShader&) = delete;
  virtual ~QVOpenGLShader();

  // False, with nothing made, when the context has no shader programs.
  bool Create();
  // A length of 0 takes the source up to its first zero byte. True when the driver
  // compiled it; a failed shader stays until the next compile of its kind.
  bool CompileVertexShader(const char* source, int32_t length);
  bool CompileFragmentShader(const char* source, int32_t length);
  bool Link();
  // Begin makes the program current, End makes none current.
  bool Begin();
  bool End();
  // Set a uniform of the current program by name; an unknown name is ignored by GL.
  void SetUniform1i(const char* name, int32_t value);
  void SetUniform1fv(const char* name, int32_t count, const float* values);
  void SetUniformMatrix3fv(const char* name, int32_t count, int32_t transpose, const float* values);
  void Release();

  uint32_t GetProgram() const { return m_program; }
  const QVString& GetLog() const { return m_log; }

 private:
  bool CompileShader(uint32_t type, uint32_t& slot, const char* source, int32_t length);
  int32_t GetUniformLocation(const char* name) const;

  uint32_t m_program = 0;
  uint32_t m_vertexShader = 0;
  uint32_t m_fragmentShader = 0;
  QVString m_log;
};

}  // namespace Quivane
