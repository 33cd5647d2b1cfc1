#include "platform/gl/QVOpenGLGraphicContext.h"

#include "platform/gl/QVNativeGLContext.h"

namespace Quivane {

namespace {

// Double buffered, multisampled where offered, 24-bit colour with 8-bit alpha, 24-bit depth
// and 8-bit stencil.
QVGLPixelFormatRequest ViewRequest() {
  QVGLPixelFormatRequest request;
  request.doubleBuffer = 1;
  request.gdiSupport = 0;
  request.multisample = 1;
  request.colorBits = 24;
  request.alphaBits = 8;
  request.depthBits = 24;
  request.stencilBits = 8;
  return request;
}

}  // namespace

QVOpenGLGraphicContext::QVOpenGLGraphicContext() : m_native(QVNativeGLContext::Create()) {}

QVOpenGLGraphicContext::~QVOpenGLGraphicContext() { QVNativeGLContext::Delete(m_native); }

int32_t QVOpenGLGraphicContext::Init(Legacy::SNativeWindow* window, uint32_t childId) {
  return Create(window, childId, nullptr);
}

int32_t QVOpenGLGraphicContext::InitShared(Legacy::SNativeWindow* window, uint32_t childId,
                                           QVOpenGLGraphicContext& other) {
  return Create(window, childId, other.m_native);
}

int32_t QVOpenGLGraphicContext::Create(Legacy::SNativeWindow* window, uint32_t childId,
                                       QVNativeGLContext* shareWith) {
  if (m_native == nullptr) return 0;
  const QVGLPixelFormatRequest request = ViewRequest();
  return QVNativeGLContext::SetupOnChild(m_native, window, childId, &request, shareWith);
}

int32_t QVOpenGLGraphicContext::IsCreated() const { return QVNativeGLContext::IsValid(m_native); }

int32_t QVOpenGLGraphicContext::Release() { return QVNativeGLContext::DestroyContext(m_native); }

bool QVOpenGLGraphicContext::MakeCurrent() const { return QVNativeGLContext::MakeCurrent(m_native) != 0; }

int32_t QVOpenGLGraphicContext::BeginDraw() {
  int32_t width = 0;
  int32_t height = 0;
  QVNativeGLContext::GetClientSize(m_native, width, height);
  if (!MakeCurrent()) return 0;
  QVNativeGLContext::SetViewport(m_native, width, height);
  return MakeCurrent() ? 1 : 0;
}

void QVOpenGLGraphicContext::EndDraw() {
  if (MakeCurrent()) QVNativeGLContext::SwapBuffers(m_native);
}

void QVOpenGLGraphicContext::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                                      const QVRGBColor& colour, const QVChannel& alpha) {
  if (MakeCurrent()) QVNativeGLContext::DrawLine(m_native, *this, x1, y1, x2, y2, width, colour, alpha);
}

void QVOpenGLGraphicContext::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      const QVRGBColor& colour, const QVChannel& alpha) {
  if (MakeCurrent()) QVNativeGLContext::FillRect(m_native, *this, left, top, right, bottom, colour, alpha);
}

void QVOpenGLGraphicContext::DrawImageToned(int32_t x, int32_t y, const QVVOffscreen::Pointer& image,
                                            int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                                            int32_t, const QVRGBColor& tint, const QVChannel& tintAmount,
                                            const QVChannel& alpha) {
  if (!image || !MakeCurrent()) return;
  QVNativeGLContext::DrawImageTinted(m_native, *this, x, y, *image, sourceX, sourceY, width, height, tint,
                                     tintAmount, alpha);
}

void QVOpenGLGraphicContext::DrawOffscreen(int32_t x, int32_t y, const QVVOffscreen::Pointer& source,
                                           int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                                           const QVChannel&, int32_t kind) {
  if (kind == 1) DrawImageDirect(x, y, source, sourceX, sourceY, width, height, 1);
}

void QVOpenGLGraphicContext::DrawMask(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask,
                                      int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, bool,
                                      const QVRGBColor& colour, const QVChannel& alpha) {
  if (!mask || !MakeCurrent()) return;
  QVNativeGLContext::DrawMask(m_native, *this, x, y, *mask, sourceX, sourceY, width, height, colour, alpha);
}

void QVOpenGLGraphicContext::DrawImageDirect(int32_t x, int32_t y, const QVVOffscreen::Pointer& image,
                                             int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                                             int32_t mode) {
  if (mode != 1) {
    DrawImageToned(x, y, image, sourceX, sourceY, width, height, 0, QVRGBColor{}, QVChannel::From8(0),
                   QVChannel::From8(255));
    return;
  }
  if (!image || !MakeCurrent()) return;
  QVNativeGLContext::DrawOffscreen(m_native, *this, x, y, *image, sourceX, sourceY, width, height);
}

}  // namespace Quivane
