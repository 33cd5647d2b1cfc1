#include "platform/gl/QVOpenGLCall.h"

namespace Quivane::QVOpenGLCall {

namespace {

bool HasExtension(const char* name) { return epoxy_has_gl_extension(name); }

int32_t refusedWidth = 0;
int32_t refusedHeight = 0;

}  // namespace

bool IsFrameBufferSupported() { return IsFrameBufferSupported(HasExtension); }

bool IsMultisampleFrameBufferSupported() { return IsMultisampleFrameBufferSupported(HasExtension); }

bool IsShaderSupported() { return IsShaderSupported(HasExtension, epoxy_gl_version()); }

void RefuseTextureSize(int32_t width, int32_t height) {
  refusedWidth = width;
  refusedHeight = height;
}

bool IsFrameBufferSupported(const ExtensionQuery& has) { return has("GL_ARB_framebuffer_object"); }

// The multisample objects call the same core frame-buffer functions as the plain one.
bool IsMultisampleFrameBufferSupported(const ExtensionQuery& has) {
  return has("GL_EXT_framebuffer_object") && has("GL_EXT_framebuffer_blit") &&
         has("GL_EXT_framebuffer_multisample") && IsFrameBufferSupported(has);
}

// The shader wrappers call the OpenGL 2.0 names, not the ARB_shader_objects ones.
bool IsShaderSupported(const ExtensionQuery& has, int glVersion) {
  return has("GL_ARB_vertex_shader") && has("GL_ARB_fragment_shader") && glVersion >= 20;
}

void glAlphaFunc(GLenum func, GLfloat ref) { ::glAlphaFunc(func, ref); }
void glBegin(GLenum mode) { ::glBegin(mode); }
void glBindTexture(GLenum target, GLuint texture) { ::glBindTexture(target, texture); }
void glBlendFunc(GLenum sfactor, GLenum dfactor) { ::glBlendFunc(sfactor, dfactor); }
void glCallList(GLuint list) { ::glCallList(list); }
void glClear(GLbitfield mask) { ::glClear(mask); }
void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  ::glClearColor(red, green, blue, alpha);
}
void glClearStencil(GLint s) { ::glClearStencil(s); }
void glColor3d(GLdouble red, GLdouble green, GLdouble blue) { ::glColor3d(red, green, blue); }
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { ::glColor3f(red, green, blue); }
void glColor3fv(const GLfloat* v) { ::glColor3fv(v); }
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  ::glColor4f(red, green, blue, alpha);
}
void glColor4fv(const GLfloat* v) { ::glColor4fv(v); }
void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  ::glColorMask(red, green, blue, alpha);
}
void glCullFace(GLenum mode) { ::glCullFace(mode); }
void glDeleteLists(GLuint list, GLsizei range) { ::glDeleteLists(list, range); }
void glDeleteTextures(GLsizei n, const GLuint* textures) { ::glDeleteTextures(n, textures); }
void glDepthFunc(GLenum func) { ::glDepthFunc(func); }
void glDepthMask(GLboolean flag) { ::glDepthMask(flag); }
void glDisable(GLenum cap) { ::glDisable(cap); }
void glDisableClientState(GLenum array) { ::glDisableClientState(array); }
void glDrawArrays(GLenum mode, GLint first, GLsizei count) { ::glDrawArrays(mode, first, count); }
void glEnable(GLenum cap) { ::glEnable(cap); }
void glEnableClientState(GLenum array) { ::glEnableClientState(array); }
void glEnd(void) { ::glEnd(); }
void glEndList(void) { ::glEndList(); }
void glFinish(void) { ::glFinish(); }
GLuint glGenLists(GLsizei range) { return ::glGenLists(range); }
void glGenTextures(GLsizei n, GLuint* textures) { ::glGenTextures(n, textures); }
GLenum glGetError(void) { return ::glGetError(); }
void glGetFloatv(GLenum pname, GLfloat* data) { ::glGetFloatv(pname, data); }
void glGetIntegerv(GLenum pname, GLint* data) { ::glGetIntegerv(pname, data); }
void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
  ::glGetTexLevelParameteriv(target, level, pname, params);
}
GLboolean glIsEnabled(GLenum cap) { return ::glIsEnabled(cap); }
void glLightModelfv(GLenum pname, const GLfloat* params) { ::glLightModelfv(pname, params); }
void glLightModeli(GLenum pname, GLint param) { ::glLightModeli(pname, param); }
void glLightf(GLenum light, GLenum pname, GLfloat param) { ::glLightf(light, pname, param); }
void glLightfv(GLenum light, GLenum pname, const GLfloat* params) { ::glLightfv(light, pname, params); }
void glLineStipple(GLint factor, GLushort pattern) { ::glLineStipple(factor, pattern); }
void glLineWidth(GLfloat width) { ::glLineWidth(width); }
void glLoadIdentity(void) { ::glLoadIdentity(); }
void glLoadMatrixf(const GLfloat* m) { ::glLoadMatrixf(m); }
void glLogicOp(GLenum opcode) { ::glLogicOp(opcode); }
void glMaterialf(GLenum face, GLenum pname, GLfloat param) { ::glMaterialf(face, pname, param); }
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) { ::glMaterialfv(face, pname, params); }
void glMatrixMode(GLenum mode) { ::glMatrixMode(mode); }
void glMultMatrixf(const GLfloat* m) { ::glMultMatrixf(m); }
void glNewList(GLuint list, GLenum mode) { ::glNewList(list, mode); }
void glNormal3fv(const GLfloat* v) { ::glNormal3fv(v); }
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
  ::glOrtho(left, right, bottom, top, zNear, zFar);
}
void glPixelStorei(GLenum pname, GLint param) { ::glPixelStorei(pname, param); }
void glPointSize(GLfloat size) { ::glPointSize(size); }
void glPolygonMode(GLenum face, GLenum mode) { ::glPolygonMode(face, mode); }
void glPolygonOffset(GLfloat factor, GLfloat units) { ::glPolygonOffset(factor, units); }
void glPolygonStipple(const GLubyte* mask) { ::glPolygonStipple(mask); }
void glPopAttrib(void) { ::glPopAttrib(); }
void glPopClientAttrib(void) { ::glPopClientAttrib(); }
void glPopMatrix(void) { ::glPopMatrix(); }
void glPushAttrib(GLbitfield mask) { ::glPushAttrib(mask); }
void glPushClientAttrib(GLbitfield mask) { ::glPushClientAttrib(mask); }
void glPushMatrix(void) { ::glPushMatrix(); }
void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) { ::glRotated(angle, x, y, z); }
void glScaled(GLdouble x, GLdouble y, GLdouble z) { ::glScaled(x, y, z); }
void glScalef(GLfloat x, GLfloat y, GLfloat z) { ::glScalef(x, y, z); }
void glShadeModel(GLenum mode) { ::glShadeModel(mode); }
void glStencilFunc(GLenum func, GLint ref, GLuint mask) { ::glStencilFunc(func, ref, mask); }
void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) { ::glStencilOp(fail, zfail, zpass); }
void glTexCoord2f(GLfloat s, GLfloat t) { ::glTexCoord2f(s, t); }
void glTexCoord2fv(const GLfloat* v) { ::glTexCoord2fv(v); }
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
  // A negative width is what the driver itself refuses with GL_INVALID_VALUE.
  const bool refused = width == refusedWidth && height == refusedHeight && width != 0;
  ::glTexImage2D(target, level, internalformat, refused ? -1 : width, height, border, format, type, pixels);
}
void glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params) {
  ::glTexParameterfv(target, pname, params);
}
void glTexParameteri(GLenum target, GLenum pname, GLint param) { ::glTexParameteri(target, pname, param); }
void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const void* pixels) {
  ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}
void glTranslated(GLdouble x, GLdouble y, GLdouble z) { ::glTranslated(x, y, z); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { ::glTranslatef(x, y, z); }
void glVertex2f(GLfloat x, GLfloat y) { ::glVertex2f(x, y); }
void glVertex2i(GLint x, GLint y) { ::glVertex2i(x, y); }
void glVertex2s(GLshort x, GLshort y) { ::glVertex2s(x, y); }
void glVertex2sv(const GLshort* v) { ::glVertex2sv(v); }
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { ::glVertex3d(x, y, z); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { ::glVertex3f(x, y, z); }
void glVertex3fv(const GLfloat* v) { ::glVertex3fv(v); }
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  ::glVertexPointer(size, type, stride, pointer);
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) { ::glViewport(x, y, width, height); }

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
  ::gluOrtho2D(left, right, bottom, top);
}
GLint gluScaleImage(GLenum format, GLsizei wIn, GLsizei hIn, GLenum typeIn, const void* dataIn, GLsizei wOut,
                    GLsizei hOut, GLenum typeOut, GLvoid* dataOut) {
  return ::gluScaleImage(format, wIn, hIn, typeIn, dataIn, wOut, hOut, typeOut, dataOut);
}
GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                        GLenum type, const void* data) {
  return ::gluBuild2DMipmaps(target, internalFormat, width, height, format, type, data);
}

void glGenFramebuffersEXT(GLsizei n, GLuint* framebuffers) { ::glGenFramebuffers(n, framebuffers); }
void glDeleteFramebuffersEXT(GLsizei n, const GLuint* framebuffers) {
  ::glDeleteFramebuffers(n, framebuffers);
}
void glBindFramebufferEXT(GLenum target, GLuint framebuffer) { ::glBindFramebuffer(target, framebuffer); }
void glFramebufferTexture2DEXT(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                               GLint level) {
  ::glFramebufferTexture2D(target, attachment, textarget, texture, level);
}
void glGenRenderbuffersEXT(GLsizei n, GLuint* renderbuffers) { ::glGenRenderbuffers(n, renderbuffers); }
void glDeleteRenderbuffersEXT(GLsizei n, const GLuint* renderbuffers) {
  ::glDeleteRenderbuffers(n, renderbuffers);
}
void glBindRenderbufferEXT(GLenum target, GLuint renderbuffer) { ::glBindRenderbuffer(target, renderbuffer); }
void glRenderbufferStorageEXT(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
  ::glRenderbufferStorage(target, internalformat, width, height);
}
void glFramebufferRenderbufferEXT(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                  GLuint renderbuffer) {
  ::glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
}
void glRenderbufferStorageMultisampleEXT(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                         GLsizei height) {
  ::glRenderbufferStorageMultisample(target, samples, internalformat, width, height);
}
void glBlitFramebufferEXT(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
                          GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) {
  ::glBlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}
void glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) { ::glDeleteFramebuffers(n, framebuffers); }
void glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
  ::glDeleteRenderbuffers(n, renderbuffers);
}
GLuint glCreateShader(GLenum type) { return ::glCreateShader(type); }
void glDeleteShader(GLuint shader) { ::glDeleteShader(shader); }
void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) {
  ::glShaderSource(shader, count, string, length);
}
void glCompileShader(GLuint shader) { ::glCompileShader(shader); }
void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) { ::glGetShaderiv(shader, pname, params); }
void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
  ::glGetShaderInfoLog(shader, bufSize, length, infoLog);
}
GLuint glCreateProgram(void) { return ::glCreateProgram(); }
void glDeleteProgram(GLuint program) { ::glDeleteProgram(program); }
void glAttachShader(GLuint program, GLuint shader) { ::glAttachShader(program, shader); }
void glLinkProgram(GLuint program) { ::glLinkProgram(program); }
void glGetProgramiv(GLuint program, GLenum pname, GLint* params) { ::glGetProgramiv(program, pname, params); }
void glUseProgram(GLuint program) { ::glUseProgram(program); }
GLint glGetUniformLocation(GLuint program, const GLchar* name) {
  return ::glGetUniformLocation(program, name);
}
void glUniform1i(GLint location, GLint v0) { ::glUniform1i(location, v0); }
void glUniform1fv(GLint location, GLsizei count, const GLfloat* value) {
  ::glUniform1fv(location, count, value);
}
void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
  ::glUniformMatrix3fv(location, count, transpose, value);
}
void glActiveTexture(GLenum texture) { ::glActiveTexture(texture); }

}  // namespace Quivane::QVOpenGLCall
