#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "FennivaleVersion.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/display/SystemInformation.h"
#include "foundation/QVException.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/NativeWindowPresentation.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "platform/gl/QVNativeGLContext.h"
#include "platform/gl/QVOpenGLCall.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVSystemQueries.h"
#include "platform/posix/StructuredExceptionTranslator.h"
#include "raster/OffscreenFill.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/tone/QVToneRenderer.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

const QVString kApplicationIdentifier(u"742DEA58-ED6B-4402-BC11-20DFC6D08040");
constexpr uint32_t kSingleInstance = 1;
constexpr int32_t kWindowWidth = 640;
constexpr int32_t kWindowHeight = 480;

// What the application window shows until the application object draws it: the program's
// name in the interface font and a patch of screen tone on paper.
QVVOffscreen& Canvas() {
  static std::shared_ptr<QVVOffscreen> canvas = [] {
    auto offscreen = QVVOffscreen::CreateShared();
    offscreen->SetupFourChannel(kWindowWidth, kWindowHeight, 1);
    FillOffscreenRect(*offscreen, offscreen->GetBounds(), QVRGBColor::From8(255, 255, 255), nullptr);
    const QVFont font(QVString(u"sans-serif"), 24.0, 0);
    font.DrawString(offscreen, 24, 24, QVString(FENNIVALE_NAME), 0, 0, QVRGBColor::From8(0, 0, 0),
                    QVChannel::From8(255), offscreen->GetBounds());
    QVToneRenderer tone;
    tone.SetParameters(1, 1, 1, 1, 600.0, 40, 256, 0, 30.0, 45, 100, 0);
    QVToneRenderer::SRenderRequest request;
    request.edgeSwitch = 1;
    tone.Render(nullptr, offscreen.get(), SRect{24, 96, 264, 336}, request);
    return offscreen;
  }();
  return *canvas;
}

// The OpenGL context of the child control that covers the window's content; null where
// EGL cannot draw there, and the window then shows the canvas by itself.
QVNativeGLContext* g_canvasContext = nullptr;

void OpenCanvasContext(SNativeWindow* window) {
  const uint32_t control = NativeWindowCreateBoard(window, nullptr);
  if (control == 0) return;
  NativeWindowMoveControl(window, control, SRect{0, 0, kWindowWidth, kWindowHeight});
  NativeWindowShowControl(window, control, 1);
  QVGLPixelFormatRequest request;
  request.doubleBuffer = 1;
  request.multisample = 1;
  g_canvasContext = QVNativeGLContext::Create();
  if (QVNativeGLContext::SetupOnChild(g_canvasContext, window, control, &request, nullptr) == 0) {
    QVNativeGLContext::Delete(g_canvasContext);
    g_canvasContext = nullptr;
    NativeWindowRemoveControl(window, control);
  }
}

void DrawCanvasContext() {
  if (QVNativeGLContext::MakeCurrent(g_canvasContext) == 0) return;
  QVNativeGLContext::SetViewport(g_canvasContext, kWindowWidth, kWindowHeight);
  QVOpenGLCall::glClearColor(0, 0, 0, 1);
  QVOpenGLCall::glClear(GL_COLOR_BUFFER_BIT);
  QVGraphicContext gc;
  gc.SetClipRect(SRect{0, 0, kWindowWidth, kWindowHeight});
  QVNativeGLContext::DrawOffscreen(g_canvasContext, gc, 0, 0, Canvas(), 0, 0, kWindowWidth, kWindowHeight);
  QVNativeGLContext::SwapBuffers(g_canvasContext);
}

// The application window on a display; closing it ends the program. False where there is
// no display to show it on (the program then starts and quits).
bool OpenApplicationWindow() {
  QVWindowBackEnd* backEnd = QVWindowBackEnd::Get();
  if (!backEnd || dynamic_cast<QVHeadlessBackEnd*>(backEnd)) return false;
  SNativeWindowCallbacks callbacks;
  callbacks.OnPaint = [](SNativeWindow*, SNativePaintParam* paint) {
    NativeWindowDrawOffscreen(paint, 0, 0, Canvas(), 0, 0, kWindowWidth, kWindowHeight);
    DrawCanvasContext();
  };
  callbacks.OnClose = [](SNativeWindow* window, SNativeCloseParam* close) {
    if (close->kind != SNativeCloseParam::kDestroyed) return;
    QVNativeGLContext::Delete(g_canvasContext);
    g_canvasContext = nullptr;
    NativeWindowDelete(window);
  };
  try {
    SNativeWindow* window =
        NativeWindowCreate(callbacks, 1, kWindowFlagFramed, kWindowTypeApplication, 0, nullptr, nullptr);
    OpenCanvasContext(window);
    NativeWindowShow(window, 1);
    NativeWindowActivate(window);
  } catch (const QVException& e) {
    std::fprintf(stderr, "The window could not be opened (%d).\n", e.GetCode());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Xerces and the C library lose non-ASCII text under the "C" locale.
  std::setlocale(LC_ALL, "C.UTF-8");
  std::printf("%s %s\n", FENNIVALE_NAME, FENNIVALE_VERSION);
  std::fflush(stdout);
  InstallStructuredExceptionTranslator();
  static QVFreeTypeFontSeam fonts;
  QVNativeFontSeam::Install(&fonts);
  // Offscreen blocks live in the swap memory, kept to the end of the process as the window's
  // canvas is.
  InitializeSwapMemory();
  SetUserLanguageProbe(&ReadUserLanguage);
  SetScreenResolutionProbe(&GetScreenResolution);
  QVNativeApplication::SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  QVNativeApplicationCallbacks callbacks;
  callbacks.quit = [](QVNativeApplication*, SNativeQuitRecord*) {};
  // The application window keeps the program open until it is closed.
  callbacks.start = [](QVNativeApplication* application, SNativeStartRecord*) {
    if (!OpenApplicationWindow()) QVNativeApplication::RequestQuit(application);
  };
  QVNativeApplication* application =
      QVNativeApplication::Create(callbacks, kApplicationIdentifier, kSingleInstance, nullptr);
  // A launch handed over to the running instance ends here.
  if (QVNativeApplication::Run(application) != 1) return -1;
  return QVNativeApplication::GetExitCode();
}
