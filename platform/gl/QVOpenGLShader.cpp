#include "platform/gl/QVOpenGLShader.h"

#include <cstring>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"
#include "platform/gl/QVOpenGLCall.h"

namespace Quivane {

namespace GL = QVOpenGLCall;

namespace {

// The driver's log as text: UTF-8 when it is, else the system code page.
void SetLog(QVString& log, const QVData& bytes, int32_t count) {
  try {
    QVTextEncoding::FromUTF8(log, bytes.GetBuffer(), count);
  } catch (const QVException&) {
    QVTextEncoding::FromAnsi(log, bytes.GetBuffer(), count);
  }
}

}  // namespace

QVOpenGLShader::~QVOpenGLShader() { Release(); }

bool QVOpenGLShader::Create() {
  Release();
  if (!GL::IsShaderSupported()) return false;
  m_program = GL::glCreateProgram();
  return m_program != 0;
}

bool QVOpenGLShader::CompileVertexShader(const char* source, int32_t length) {
  return CompileShader(GL_VERTEX_SHADER, m_vertexShader, source, length);
}

bool QVOpenGLShader::CompileFragmentShader(const char* source, int32_t length) {
  return CompileShader(GL_FRAGMENT_SHADER, m_fragmentShader, source, length);
}

bool QVOpenGLShader::CompileShader(uint32_t type, uint32_t& slot, const char* source, int32_t length) {
  m_log.Empty();
  if (m_program == 0 || source == nullptr) return false;
  if (length == 0) length = static_cast<int32_t>(std::strlen(source));
  if (slot != 0) GL::glDeleteShader(slot);
  slot = GL::glCreateShader(type);
  const GLint sourceLength = length;
  GL::glShaderSource(slot, 1, &source, &sourceLength);
  GL::glCompileShader(slot);
  GLint status = 0;
  GLint logLength = 0;
  GL::glGetShaderiv(slot, GL_COMPILE_STATUS, &status);
  GL::glGetShaderiv(slot, GL_INFO_LOG_LENGTH, &logLength);
  if (logLength > 0) {
    QVData bytes;
    char* text = reinterpret_cast<char*>(bytes.SetSize(logLength));
    GL::glGetShaderInfoLog(slot, logLength, nullptr, text);
    SetLog(m_log, bytes, static_cast<int32_t>(strnlen(text, static_cast<size_t>(logLength))));
  }
  return status != 0;
}

bool QVOpenGLShader::Link() {
  if (m_program == 0) return false;
  GL::glAttachShader(m_program, m_vertexShader);
  GL::glAttachShader(m_program, m_fragmentShader);
  GL::glLinkProgram(m_program);
  GLint status = 0;
  GL::glGetProgramiv(m_program, GL_LINK_STATUS, &status);
  return status != 0;
}

bool QVOpenGLShader::Begin() {
  if (m_program == 0) return false;
  GL::glUseProgram(m_program);
  return true;
}

bool QVOpenGLShader::End() {
  if (m_program == 0) return false;
  GL::glUseProgram(0);
  return true;
}

int32_t QVOpenGLShader::GetUniformLocation(const char* name) const {
  return m_program == 0 ? -1 : GL::glGetUniformLocation(m_program, name);
}

void QVOpenGLShader::SetUniform1i(const char* name, int32_t value) {
  GL::glUniform1i(GetUniformLocation(name), value);
}

void QVOpenGLShader::SetUniform1fv(const char* name, int32_t count, const float* values) {
  GL::glUniform1fv(GetUniformLocation(name), count, values);
}

void QVOpenGLShader::SetUniformMatrix3fv(const char* name, int32_t count, int32_t transpose,
                                         const float* values) {
  GL::glUniformMatrix3fv(GetUniformLocation(name), count, transpose != 0 ? GL_TRUE : GL_FALSE, values);
}

void QVOpenGLShader::Release() {
  if (m_program != 0) {
    if (m_vertexShader != 0) GL::glDeleteShader(m_vertexShader);
    if (m_fragmentShader != 0) GL::glDeleteShader(m_fragmentShader);
    GL::glDeleteProgram(m_program);
  }
  m_program = 0;
  m_vertexShader = 0;
  m_fragmentShader = 0;
}

}  // namespace Quivane
