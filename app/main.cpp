#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "FennivaleVersion.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/application/ApplicationTextTable.h"
#include "appcore/application/QVApplicationStartEventParameter.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/display/SystemInformation.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/resources/imaging/ResourceServices.h"
#include "foundation/QVException.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "gui/application/FrameworkLifetime.h"
#include "gui/application/QVApplication.h"
#include "gui/view/QVView.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "platform/gl/QVNativeGLContext.h"
#include "platform/gl/QVOpenGLCall.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVSystemQueries.h"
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
constexpr int32_t kCanvasWidth = 640;
constexpr int32_t kCanvasHeight = 480;

// What the application window shows until the application object draws it: the program's
// name in the interface font and a patch of screen tone on paper.
const std::shared_ptr<QVVOffscreen>& Canvas() {
  static const std::shared_ptr<QVVOffscreen> canvas = [] {
    auto offscreen = QVVOffscreen::CreateShared();
    offscreen->SetupFourChannel(kCanvasWidth, kCanvasHeight, 1);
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
  return canvas;
}

// The canvas in the software-drawn window, seen where EGL cannot draw over it.
class CanvasView : public QVView {
 public:
  void OnDraw(QVEvent& event) override {
    const QVDrawEventParameter draw(event);
    if (const auto& context = draw.GetGraphicContext())
      context->DrawOffscreen(0, 0, Canvas(), 0, 0, kCanvasWidth, kCanvasHeight, QVChannel::From8(255), 1);
  }
};

// The framework window the program shows: title bar and edges of its own, the canvas in its
// client area drawn through an OpenGL child control that follows the client area's size.
class ApplicationWindow : public QVWindow {
 public:
  using QVWindow::QVWindow;

  // Null where EGL cannot draw on the window: the canvas view then shows by itself.
  void OpenCanvasContext() {
    SNativeWindow* window = GetNativeWindow();
    m_control = NativeWindowCreateBoard(window, nullptr);
    if (m_control == 0) return;
    PlaceControl();
    NativeWindowShowControl(window, m_control, 1);
    QVGLPixelFormatRequest request;
    request.doubleBuffer = 1;
    request.multisample = 1;
    m_context = QVNativeGLContext::Create();
    if (QVNativeGLContext::SetupOnChild(m_context, window, m_control, &request, nullptr) == 0) {
      QVNativeGLContext::Delete(m_context);
      m_context = nullptr;
      NativeWindowRemoveControl(window, m_control);
      m_control = 0;
    }
  }

 protected:
  void OnPaint(SNativePaintParam& param) override {
    if (param.kind == 1) QVWindow::OnPaint(param);
    DrawCanvasContext();
  }
  void OnMoveSize(SNativeMoveSizeParam& param) override {
    QVWindow::OnMoveSize(param);
    if (param.kind == SNativeMoveSizeParam::kSized) PlaceControl();
  }
  void OnClose(SNativeCloseParam& param) override {
    if (param.kind == SNativeCloseParam::kDestroyed) {
      QVNativeGLContext::Delete(m_context);
      m_context = nullptr;
    }
    QVWindow::OnClose(param);
  }

 private:
  SRect ClientArea() const {
    const auto client = GetClientView();
    return client ? client->RectToRoot(client->GetBounds()) : SRect{};
  }
  void PlaceControl() {
    if (m_control != 0) NativeWindowMoveControl(GetNativeWindow(), m_control, ClientArea());
  }
  void DrawCanvasContext() {
    if (QVNativeGLContext::MakeCurrent(m_context) == 0) return;
    const SRect area = ClientArea();
    QVNativeGLContext::SetViewport(m_context, area.GetWidth(), area.GetHeight());
    QVOpenGLCall::glClearColor(1, 1, 1, 1);
    QVOpenGLCall::glClear(GL_COLOR_BUFFER_BIT);
    QVGraphicContext gc;
    gc.SetClipRect(SRect{0, 0, area.GetWidth(), area.GetHeight()});
    QVNativeGLContext::DrawOffscreen(m_context, gc, 0, 0, *Canvas(), 0, 0, kCanvasWidth, kCanvasHeight);
    QVNativeGLContext::SwapBuffers(m_context);
  }

  uint32_t m_control = 0;
  QVNativeGLContext* m_context = nullptr;
};

// The program's application object: on a display it shows the application window, whose
// closing ends the program; without one it quits as soon as it has started.
class FennivaleApplication : public QVApplication {
 public:
  FennivaleApplication() : QVApplication(kApplicationIdentifier, kSingleInstance, &TerminateFramework) {
    GetEventSender()->ConnectEvent(ApplicationStartEvent.GetID(), [this](QVEvent&) {
      // Message boxes and the progress window take their captions from the title.
      ApplicationTextTable::Set(ApplicationTextTable::ApplicationTitleKey, QVString(FENNIVALE_NAME));
      if (!OpenApplicationWindow()) QVNativeApplication::RequestQuit(GetNativeApplication());
      return 1u;
    });
  }
  // The window goes while the services it uses are still there.
  ~FennivaleApplication() override { m_window.reset(); }

 private:
  bool OpenApplicationWindow();

  QVWindow::Pointer m_window;
};

// False where there is no display to show the window on.
bool FennivaleApplication::OpenApplicationWindow() {
  QVWindowBackEnd* backEnd = QVWindowBackEnd::Get();
  if (!backEnd || dynamic_cast<QVHeadlessBackEnd*>(backEnd)) return false;
  QVWindow::SetApplicationName(QVString(FENNIVALE_NAME));
  const uint32_t style = QVWindow::kStyleResizable | QVWindow::kStyleCaption | QVWindow::kStyleCloseButton |
                         QVWindow::kStyleMinimizeButton | QVWindow::kStyleMaximizeButton;
  try {
    auto* window = new ApplicationWindow(SWindowStyle{1, style, QVWindow::kKindApplication, 0});
    m_window = window->MakeShared();
    window->SetTitle(QVString());
    auto canvas = QVView::MakeShared<CanvasView>();
    canvas->Move(SRect{0, 0, kCanvasWidth, kCanvasHeight});
    canvas->SetAutoResizeFlags(15);
    window->SetContentView(canvas);
    SRect frame = window->GetFrame();
    frame.Offset(40, 40);
    window->SetFrame(frame);
    window->SetVisible(true);
    window->OpenCanvasContext();
    NativeWindowActivate(window->GetNativeWindow());
  } catch (const QVException& e) {
    std::fprintf(stderr, "The window could not be opened (%d).\n", e.GetCode());
    m_window.reset();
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
  if (InitializeFramework() == 0) return -1;
  static QVFreeTypeFontSeam fonts;
  QVNativeFontSeam::Install(&fonts);
  // Offscreen blocks live in the swap memory, kept to the end of the process as the window's
  // canvas is.
  InitializeSwapMemory();
  SetUserLanguageProbe(&ReadUserLanguage);
  InstallResourceServices();
  SetScreenResolutionProbe(&GetScreenResolution);
  QVNativeApplication::SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // A launch handed over to the running instance ends here, as does a refused start.
  if ((new FennivaleApplication())->Run() != 1) return -1;
  return QVNativeApplication::GetExitCode();
}
