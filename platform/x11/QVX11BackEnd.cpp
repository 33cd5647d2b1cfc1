#include "platform/x11/QVX11BackEnd.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <string>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "platform/posix/QVSystemQueries.h"
#include "platform/x11/X11KeyTranslation.h"

namespace Quivane::Legacy {

namespace {

// Requests on windows that are gone or not yet viewable fail harmlessly (a focus change on
// an unmapped window); the layer keeps running instead of letting Xlib end the process.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

int32_t Width(const SRect& r) { return r.right - r.left; }
int32_t Height(const SRect& r) { return r.bottom - r.top; }

void Post(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
  QVNativeWindowTable::Post(SNativeMessage{window, message, wParam, lParam});
}

// Whether 32-bit image pixels hold blue, green, red and a fourth byte in memory order, the
// order of the frames handed in, so rows copy unchanged.
bool MatchesMemoryOrder(const XImage& image) {
  return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
         image.green_mask == 0xFF00 && image.blue_mask == 0xFF;
}

// The display whose resources answer the screen-resolution query (Xft.dpi).
Display* g_resourceDisplay = nullptr;

std::string ReadDisplayResources() {
  const char* resources = g_resourceDisplay ? XResourceManagerString(g_resourceDisplay) : nullptr;
  return resources ? resources : "";
}

// A second launch asked the running program to come forward.
void RaiseApplicationWindow() {
  SNativeWindow* window = GetApplicationWindowRecord();
  if (!window) return;
  NativeWindowShow(window, 1);
  NativeWindowActivate(window);
}

int Shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

std::unique_ptr<QVX11BackEnd> QVX11BackEnd::Open(const char* displayName) {
  Display* display = XOpenDisplay(displayName);
  if (!display) return nullptr;
  return std::unique_ptr<QVX11BackEnd>(new QVX11BackEnd(display));
}

QVX11BackEnd::QVX11BackEnd(Display* display)
    : m_display(display),
      m_deleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)),
      m_protocols(XInternAtom(display, "WM_PROTOCOLS", False)) {
  XSetErrorHandler(&IgnoreError);
  m_keyboard = std::make_unique<X11Keyboard>(display);
  m_hasShm = XShmQueryExtension(display) == True;
  g_resourceDisplay = display;
  SetDisplayResourceReader(&ReadDisplayResources);
  QVNativeApplication::SetRaiseFunction(&RaiseApplicationWindow);
  SelectSystemEvents();
  m_transfer =
      std::make_unique<X11Clipboard>(display, [this] { PostToAnyWindow(kMessageDestroyClipboard, 0, 0); });
  QVSystemClipboard::Install(m_transfer.get());
  m_dropTarget = std::make_unique<X11DropTarget>(display, *m_transfer, [this] {
    int32_t x, y;
    uint64_t held = 0;
    GetPointerState(x, y, held);
    return held;
  });
  m_dragLoop = std::make_shared<X11DragLoop>(display, *m_dropTarget, [this](int32_t x, int32_t y) {
    const SSurface* surface = FindSurface(GetSurfaceAt(x, y));
    return surface ? surface->window : NativeWindow{0};
  });
  SetDragLoop(m_dragLoop);
  OpenInputMethod();
}

void QVX11BackEnd::OpenInputMethod() {
  // The input method the user chose, else Xlib's own (dead keys and compose sequences).
  XSetLocaleModifiers("");
  m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
  if (!m_im) {
    XSetLocaleModifiers("@im=none");
    m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
  }
}

X11InputContext* QVX11BackEnd::InputContextOf(uint64_t id) const {
  auto found = m_inputContexts.find(id);
  return found == m_inputContexts.end() ? nullptr : found->second.get();
}

void QVX11BackEnd::SelectSystemEvents() {
  ::Window root = DefaultRootWindow(m_display);
  int error;
  m_workArea = XInternAtom(m_display, "_NET_WORKAREA", False);
  XSelectInput(m_display, root, PropertyChangeMask);
  if (XRRQueryExtension(m_display, &m_randrEvent, &error))
    XRRSelectInput(m_display, root, RRScreenChangeNotifyMask);
  else
    m_randrEvent = -1;
  m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
  if (XFixesQueryExtension(m_display, &m_fixesEvent, &error)) {
    XFixesSelectSelectionInput(m_display, root, m_clipboard,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  } else {
    m_fixesEvent = -1;
  }
  int firstEvent;
  int major = 2, minor = 4;
  if (XQueryExtension(m_display, "XInputExtension", &m_inputOpcode, &firstEvent, &error) &&
      XIQueryVersion(m_display, &major, &minor) == Success) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_HierarchyChanged);
    XIEventMask mask{XIAllDevices, sizeof(bits), bits};
    XISelectEvents(m_display, root, &mask, 1);
  } else {
    m_inputOpcode = -1;
  }
}

void QVX11BackEnd::PostToAnyWindow(uint32_t message, uint64_t wParam, int64_t lParam) {
  for (const auto& [id, surface] : m_surfaces)
    if (!surface.parent) return Post(surface.window, message, wParam, lParam);
}

bool QVX11BackEnd::TranslateSystemEvent(XEvent& event) {
  if (m_randrEvent >= 0 && event.type == m_randrEvent + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&event);
    const auto& e = reinterpret_cast<const XRRScreenChangeNotifyEvent&>(event);
    uint64_t depth = static_cast<uint64_t>(DefaultDepth(m_display, DefaultScreen(m_display)));
    PostToAnyWindow(kMessageDisplayChange,
                    static_cast<uint64_t>(e.width & 0xFFFF) | static_cast<uint64_t>(e.height & 0xFFFF) << 16 |
                        depth << 32,
                    1);
    return true;
  }
  if (m_fixesEvent >= 0 && event.type == m_fixesEvent + XFixesSelectionNotify) {
    const auto& e = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    // Losing the clipboard is told by the selection's clear event; this is any change.
    if (e.selection == m_clipboard) PostToAnyWindow(kMessageDrawClipboard, 0, 0);
    return true;
  }
  if (m_inputOpcode >= 0 && event.type == GenericEvent && event.xcookie.extension == m_inputOpcode) {
    if (XGetEventData(m_display, &event.xcookie)) {
      if (event.xcookie.evtype == XI_HierarchyChanged) {
        PostToAnyWindow(kMessageDeviceChange, 0, 0);
      } else if (m_deviceEventSink) {
        m_deviceEventSink(event.xcookie);
      }
      XFreeEventData(m_display, &event.xcookie);
    }
    return true;
  }
  if (event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(m_display)) {
    if (event.xproperty.atom == m_workArea) PostToAnyWindow(kMessageDisplayChange, 0, 2);
    return true;
  }
  return false;
}

QVX11BackEnd::~QVX11BackEnd() {
  QVNativeApplication::SetRaiseFunction(nullptr);
  SetDisplayResourceReader(nullptr);
  g_resourceDisplay = nullptr;
  m_keyboard.reset();
  if (m_tip.xid) {
    XFreeGC(m_display, m_tip.gc);
    XDestroyWindow(m_display, m_tip.xid);
  }
  if (m_tip.fonts) XFreeFontSet(m_display, m_tip.fonts);
  m_inputContexts.clear();
  if (m_im) XCloseIM(m_im);
  QVSystemClipboard::Install(nullptr);
  if (GetDragLoop() == m_dragLoop) SetDragLoop(nullptr);
  m_dragLoop.reset();
  m_dropTarget.reset();
  m_transfer.reset();
  for (auto& [id, surface] : m_surfaces) {
    FreeImage(surface);
    XFreeGC(m_display, surface.gc);
    XDestroyWindow(m_display, surface.xid);
    if (surface.colormap) XFreeColormap(m_display, surface.colormap);
  }
  XCloseDisplay(m_display);
}

int QVX11BackEnd::GetEventFd() const { return ConnectionNumber(m_display); }

QVX11BackEnd::SSurface* QVX11BackEnd::FindSurface(uint64_t surface) {
  auto found = m_surfaces.find(surface);
  return found == m_surfaces.end() ? nullptr : &found->second;
}

const QVX11BackEnd::SSurface* QVX11BackEnd::FindSurface(uint64_t surface) const {
  auto found = m_surfaces.find(surface);
  return found == m_surfaces.end() ? nullptr : &found->second;
}

QVX11BackEnd::SSurface* QVX11BackEnd::FindByXid(::Window xid) {
  auto found = m_byXid.find(xid);
  return found == m_byXid.end() ? nullptr : FindSurface(found->second);
}

::Window QVX11BackEnd::GetXWindow(uint64_t surface) const {
  const SSurface* found = FindSurface(surface);
  return found ? found->xid : 0;
}

uint64_t QVX11BackEnd::CreateSurface(NativeWindow window, const SSurfaceSpec& spec) {
  int screen = DefaultScreen(m_display);
  ::Window root = RootWindow(m_display, screen);
  SSurface surface;
  surface.window = window;
  surface.frame = spec.frame;
  XSetWindowAttributes attributes{};
  unsigned long mask = CWEventMask | CWOverrideRedirect;
  attributes.override_redirect = spec.overrideRedirect ? True : False;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          EnterWindowMask | LeaveWindowMask | StructureNotifyMask | KeyPressMask |
                          KeyReleaseMask | FocusChangeMask;
  surface.visual = DefaultVisual(m_display, screen);
  surface.depth = DefaultDepth(m_display, screen);
  XVisualInfo info;
  if (spec.layered && XMatchVisualInfo(m_display, screen, 32, TrueColor, &info)) {
    // A window of another depth than its parent needs its own colour map and border.
    surface.visual = info.visual;
    surface.depth = 32;
    surface.colormap = XCreateColormap(m_display, root, info.visual, AllocNone);
    attributes.colormap = surface.colormap;
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    mask |= CWColormap | CWBorderPixel | CWBackPixel;
  }
  surface.xid = XCreateWindow(m_display, root, spec.frame.left, spec.frame.top,
                              static_cast<unsigned>(std::max(1, Width(spec.frame))),
                              static_cast<unsigned>(std::max(1, Height(spec.frame))), 0, surface.depth,
                              InputOutput, surface.visual, mask, &attributes);
  if (!surface.xid) ThrowQVException(1);
  surface.gc = XCreateGC(m_display, surface.xid, 0, nullptr);
  XSetWMProtocols(m_display, surface.xid, &m_deleteWindow, 1);
  m_dropTarget->MakeAware(surface.xid);
  if (!spec.framed) {
    // Asks a window manager, when one runs, to draw no frame.
    long hints[5] = {2, 0, 0, 0, 0};
    Atom motif = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(m_display, surface.xid, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
  }
  uint64_t id = m_next++;
  if (auto context = X11InputContext::Create(m_display, m_im, surface.xid, window)) {
    XSelectInput(m_display, surface.xid, attributes.event_mask | context->GetFilterEvents());
    m_inputContexts[id] = std::move(context);
  }
  m_byXid[surface.xid] = id;
  m_surfaces[id] = surface;
  return id;
}

uint64_t QVX11BackEnd::CreateChildSurface(NativeWindow window, uint64_t parentId) {
  const SSurface* parent = FindSurface(parentId);
  if (!parent) return 0;
  SSurface surface;
  surface.window = window;
  surface.frame = SRect{0, 0, 1, 1};
  surface.parent = parentId;
  surface.visual = parent->visual;
  surface.depth = parent->depth;
  // Only exposure: pointer and keys pass on to the parent, which hit-tests the controls.
  XSetWindowAttributes attributes{};
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  attributes.border_pixel = 0;
  surface.xid = XCreateWindow(m_display, parent->xid, 0, 0, 1, 1, 0, surface.depth, InputOutput,
                              surface.visual, CWEventMask | CWBorderPixel, &attributes);
  if (!surface.xid) return 0;
  surface.gc = XCreateGC(m_display, surface.xid, 0, nullptr);
  uint64_t id = m_next++;
  m_byXid[surface.xid] = id;
  m_surfaces[id] = surface;
  return id;
}

void QVX11BackEnd::EnableSurface(uint64_t id, bool enable) {
  if (SSurface* surface = FindSurface(id)) surface->enabled = enable;
}

uint64_t QVX11BackEnd::GetFocusSurface() const {
  ::Window focus = 0;
  int revert;
  XGetInputFocus(m_display, &focus, &revert);
  auto found = m_byXid.find(focus);
  return found == m_byXid.end() ? 0 : found->second;
}

void QVX11BackEnd::DestroySurface(uint64_t id) {
  SSurface* surface = FindSurface(id);
  if (!surface) return;
  // The server destroys child windows with their parent; their records go first.
  std::vector<uint64_t> children;
  for (const auto& [childId, child] : m_surfaces)
    if (child.parent == id) children.push_back(childId);
  for (uint64_t child : children) DestroySurface(child);
  surface = FindSurface(id);
  m_inputContexts.erase(id);
  FreeImage(*surface);
  XFreeGC(m_display, surface->gc);
  XDestroyWindow(m_display, surface->xid);
  if (surface->colormap) XFreeColormap(m_display, surface->colormap);
  if (m_focusWindow == surface->window) m_focusWindow = 0;
  m_byXid.erase(surface->xid);
  m_surfaces.erase(id);
  XFlush(m_display);
}

void QVX11BackEnd::ShowSurface(uint64_t id, bool show) {
  SSurface* surface = FindSurface(id);
  if (!surface) return;
  surface->visible = show;
  if (show)
    XMapWindow(m_display, surface->xid);
  else
    XUnmapWindow(m_display, surface->xid);
  XFlush(m_display);
}

bool QVX11BackEnd::IsSurfaceVisible(uint64_t id) const {
  const SSurface* surface = FindSurface(id);
  return surface && surface->visible;
}

void QVX11BackEnd::SetSurfaceFrame(uint64_t id, const SRect& frame) {
  SSurface* surface = FindSurface(id);
  if (!surface || Width(frame) <= 0 || Height(frame) <= 0) return;
  XMoveResizeWindow(m_display, surface->xid, frame.left, frame.top, static_cast<unsigned>(Width(frame)),
                    static_cast<unsigned>(Height(frame)));
  XFlush(m_display);
}

SRect QVX11BackEnd::GetSurfaceFrame(uint64_t id) const {
  const SSurface* surface = FindSurface(id);
  return surface ? surface->frame : SRect{};
}

void QVX11BackEnd::SetSurfaceTitle(uint64_t id, const QVString& title) {
  SSurface* surface = FindSurface(id);
  if (!surface) return;
  QVData text;
  QVTextEncoding::ToUTF8(text, title);
  Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
  XChangeProperty(m_display, surface->xid, name, utf8, 8, PropModeReplace, text.GetBuffer(),
                  static_cast<int>(text.GetSize()));
}

bool QVX11BackEnd::HasWindowManager() const {
  Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW,
                                  &type, &format, &count, &after, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  return found;
}

void QVX11BackEnd::MinimizeSurface(uint64_t id, bool minimize) {
  const SSurface* surface = FindSurface(id);
  if (!surface || !surface->visible) return;
  // Without a window manager nobody keeps icons: a minimised window is simply unmapped.
  if (!minimize)
    XMapWindow(m_display, surface->xid);
  else if (HasWindowManager())
    XIconifyWindow(m_display, surface->xid, DefaultScreen(m_display));
  else
    XUnmapWindow(m_display, surface->xid);
  XFlush(m_display);
}

void QVX11BackEnd::Restack(const std::vector<uint64_t>& topFirst) {
  std::vector<::Window> windows;
  for (uint64_t id : topFirst)
    if (const SSurface* surface = FindSurface(id)) windows.push_back(surface->xid);
  if (windows.size() > 1) XRestackWindows(m_display, windows.data(), static_cast<int>(windows.size()));
  XFlush(m_display);
}

bool QVX11BackEnd::EnsureImage(SSurface& surface, int32_t width, int32_t height) {
  if (surface.image && surface.image->width >= width && surface.image->height >= height) return true;
  FreeImage(surface);
  if (m_hasShm) {
    XImage* image =
        XShmCreateImage(m_display, surface.visual, static_cast<unsigned>(surface.depth), ZPixmap, nullptr,
                        &surface.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image) {
      surface.segment.shmid =
          shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
      if (surface.segment.shmid >= 0) {
        surface.segment.shmaddr = image->data = static_cast<char*>(shmat(surface.segment.shmid, nullptr, 0));
        surface.segment.readOnly = False;
        bool attached = XShmAttach(m_display, &surface.segment) == True;
        XSync(m_display, False);
        // Marked for removal at once: the segment then goes when both sides detach.
        shmctl(surface.segment.shmid, IPC_RMID, nullptr);
        if (attached) {
          surface.image = image;
          return true;
        }
        shmdt(surface.segment.shmaddr);
      }
      image->data = nullptr;
      XDestroyImage(image);
    }
    m_hasShm = false;  // a server that refuses the segment (remote) gets plain images
  }
  int pad = 32;
  char* data = static_cast<char*>(std::calloc(static_cast<size_t>(width) * height, 4));
  surface.image = XCreateImage(m_display, surface.visual, static_cast<unsigned>(surface.depth), ZPixmap, 0,
                               data, static_cast<unsigned>(width), static_cast<unsigned>(height), pad, 0);
  surface.segment = {};
  return surface.image != nullptr;
}

void QVX11BackEnd::FreeImage(SSurface& surface) {
  if (!surface.image) return;
  if (surface.segment.shmaddr) {
    XShmDetach(m_display, &surface.segment);
    XSync(m_display, False);
    shmdt(surface.segment.shmaddr);
    surface.image->data = nullptr;
  }
  XDestroyImage(surface.image);
  surface.image = nullptr;
  surface.segment = {};
}

uint8_t* QVX11BackEnd::GetFrameMemory(uint64_t id, int32_t width, int32_t height, int32_t& stride) {
  SSurface* surface = FindSurface(id);
  if (!surface || width <= 0 || height <= 0 || !EnsureImage(*surface, width, height) ||
      !surface->segment.shmaddr || !MatchesMemoryOrder(*surface->image))
    return nullptr;
  stride = surface->image->bytes_per_line;
  return reinterpret_cast<uint8_t*>(surface->image->data);
}

void QVX11BackEnd::Present(uint64_t id, const SSurfacePixels& pixels, int32_t x, int32_t y) {
  SSurface* surface = FindSurface(id);
  if (!surface || pixels.width <= 0 || pixels.height <= 0) return;
  // A frame made in the shared image goes to the server from where it lies.
  if (surface->image && surface->segment.shmaddr) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(surface->image->data);
    size_t size = static_cast<size_t>(surface->image->bytes_per_line) * surface->image->height;
    if (pixels.data >= base && pixels.data < base + size) {
      size_t offset = static_cast<size_t>(pixels.data - base);
      int sourceY = static_cast<int>(offset / surface->image->bytes_per_line);
      int sourceX = static_cast<int>(offset % surface->image->bytes_per_line / 4);
      XShmPutImage(m_display, surface->xid, surface->gc, surface->image, sourceX, sourceY, x, y,
                   static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height), False);
      XSync(m_display, False);
      return;
    }
  }
  if (!EnsureImage(*surface, pixels.width, pixels.height)) return;
  XImage& image = *surface->image;
  if (MatchesMemoryOrder(image)) {
    for (int32_t row = 0; row < pixels.height; ++row)
      std::memcpy(image.data + static_cast<size_t>(row) * image.bytes_per_line,
                  pixels.data + static_cast<size_t>(row) * pixels.stride,
                  static_cast<size_t>(pixels.width) * 4);
  } else {
    // Any other visual: compose each pixel from the masks and let Xlib store it in the
    // server's byte order.
    int red = Shift(image.red_mask), green = Shift(image.green_mask), blue = Shift(image.blue_mask);
    for (int32_t row = 0; row < pixels.height; ++row) {
      const uint8_t* source = pixels.data + static_cast<size_t>(row) * pixels.stride;
      for (int32_t column = 0; column < pixels.width; ++column, source += 4) {
        unsigned long value = (static_cast<unsigned long>(source[2]) << red & image.red_mask) |
                              (static_cast<unsigned long>(source[1]) << green & image.green_mask) |
                              (static_cast<unsigned long>(source[0]) << blue & image.blue_mask);
        if (surface->depth == 32) value |= static_cast<unsigned long>(source[3]) << 24;
        XPutPixel(&image, column, row, value);
      }
    }
  }
  if (surface->segment.shmaddr)
    XShmPutImage(m_display, surface->xid, surface->gc, &image, 0, 0, x, y,
                 static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height), False);
  else
    XPutImage(m_display, surface->xid, surface->gc, &image, 0, 0, x, y, static_cast<unsigned>(pixels.width),
              static_cast<unsigned>(pixels.height));
  // The image is written again by the next frame: the server must have read it first.
  XSync(m_display, False);
}

void QVX11BackEnd::SetInputFocus(uint64_t id) {
  if (const SSurface* surface = FindSurface(id))
    XSetInputFocus(m_display, surface->xid, RevertToParent, CurrentTime);
}

void QVX11BackEnd::GetPointerPosition(int32_t& x, int32_t& y) const {
  ::Window root, child;
  int rootX = 0, rootY = 0, windowX, windowY;
  unsigned int mask;
  XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                &mask);
  x = rootX;
  y = rootY;
}

void QVX11BackEnd::GrabPointer(uint64_t id, bool grab) {
  const SSurface* surface = FindSurface(id);
  if (!surface) return;
  if (grab)
    XGrabPointer(m_display, surface->xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  else
    XUngrabPointer(m_display, CurrentTime);
  XFlush(m_display);
}

uint64_t QVX11BackEnd::CreateSystemCursor(int32_t number) {
  unsigned int shape;
  switch (number) {
    case 1:
      shape = XC_left_ptr;
      break;
    case 2:
      shape = XC_xterm;
      break;
    case 9:
      shape = XC_crosshair;
      break;
    case 10:
      shape = XC_watch;
      break;
    case 11:
      shape = XC_X_cursor;
      break;
    case 16:
      shape = XC_sb_v_double_arrow;
      break;
    case 17:
      shape = XC_sb_h_double_arrow;
      break;
    case 18:
      shape = XC_bottom_right_corner;
      break;
    case 19:
      shape = XC_bottom_left_corner;
      break;
    case 20:
      shape = XC_fleur;
      break;
    default:
      return 0;
  }
  return XCreateFontCursor(m_display, shape);
}

uint64_t QVX11BackEnd::CreateImageCursor(const SSurfacePixels& pixels, int32_t hotX, int32_t hotY) {
  int screen = DefaultScreen(m_display);
  XRenderPictFormat* format = XRenderFindStandardFormat(m_display, PictStandardARGB32);
  if (!format || pixels.width <= 0 || pixels.height <= 0) return 0;
  Pixmap pixmap = XCreatePixmap(m_display, RootWindow(m_display, screen), static_cast<unsigned>(pixels.width),
                                static_cast<unsigned>(pixels.height), 32);
  std::vector<uint32_t> argb(static_cast<size_t>(pixels.width) * pixels.height);
  for (int32_t row = 0; row < pixels.height; ++row)
    for (int32_t column = 0; column < pixels.width; ++column) {
      const uint8_t* p = pixels.data + static_cast<size_t>(row) * pixels.stride + column * 4;
      argb[static_cast<size_t>(row) * pixels.width + column] = static_cast<uint32_t>(p[3]) << 24 |
                                                               static_cast<uint32_t>(p[2]) << 16 |
                                                               static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
  XImage* image =
      XCreateImage(m_display, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(argb.data()),
                   static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height), 32, 0);
  GC gc = XCreateGC(m_display, pixmap, 0, nullptr);
  XPutImage(m_display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(pixels.width),
            static_cast<unsigned>(pixels.height));
  XFreeGC(m_display, gc);
  image->data = nullptr;
  XDestroyImage(image);
  Picture picture = XRenderCreatePicture(m_display, pixmap, format, 0, nullptr);
  Cursor cursor =
      XRenderCreateCursor(m_display, picture, static_cast<unsigned>(hotX), static_cast<unsigned>(hotY));
  XRenderFreePicture(m_display, picture);
  XFreePixmap(m_display, pixmap);
  return cursor;
}

void QVX11BackEnd::DeleteCursor(uint64_t cursor) {
  if (!cursor) return;
  // The server may give a later cursor the freed id: no surface may take that for its own.
  for (auto& entry : m_surfaces)
    if (entry.second.cursor == cursor) entry.second.cursor = 0;
  XFreeCursor(m_display, static_cast<Cursor>(cursor));
}

void QVX11BackEnd::SetSurfaceCursor(uint64_t id, uint64_t cursor) {
  SSurface* surface = FindSurface(id);
  if (!surface || surface->cursor == cursor) return;
  surface->cursor = cursor;
  XDefineCursor(m_display, surface->xid, static_cast<Cursor>(cursor));
  XFlush(m_display);
}

int32_t QVX11BackEnd::GetCursorSize() const {
  unsigned int width = 32, height = 32;
  XQueryBestCursor(m_display, DefaultRootWindow(m_display), 32, 32, &width, &height);
  return static_cast<int32_t>(std::min(width, height));
}

void QVX11BackEnd::GetPointerState(int32_t& x, int32_t& y, uint64_t& held) const {
  ::Window root, child;
  int rootX = 0, rootY = 0, windowX, windowY;
  unsigned int mask = 0;
  XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                &mask);
  x = rootX;
  y = rootY;
  held = HeldFromState(mask);
}

uint64_t QVX11BackEnd::GetSurfaceAt(int32_t x, int32_t y) const {
  // The top-level window under the point; a window manager's frame is looked into.
  ::Window root = DefaultRootWindow(m_display), from = root, child = 0;
  int childX, childY;
  for (int depth = 0; depth < 4; ++depth) {
    if (!XTranslateCoordinates(m_display, root, from, x, y, &childX, &childY, &child) || !child) return 0;
    auto found = m_byXid.find(child);
    if (found != m_byXid.end()) return found->second;
    from = child;
  }
  return 0;
}

std::vector<SMonitor> QVX11BackEnd::GetMonitors() const {
  ::Window root = DefaultRootWindow(m_display);
  std::vector<SMonitor> monitors;
  int count = 0;
  if (XRRMonitorInfo* info = XRRGetMonitors(m_display, root, True, &count)) {
    for (int i = 0; i < count; ++i) {
      SRect frame{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height};
      SMonitor monitor{frame, frame};
      if (info[i].primary)
        monitors.insert(monitors.begin(), monitor);
      else
        monitors.push_back(monitor);
    }
    XRRFreeMonitors(info);
  }
  if (monitors.empty()) {
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, root, &attributes);
    SRect frame{0, 0, attributes.width, attributes.height};
    monitors.push_back({frame, frame});
  }
  // A window manager publishes the work area of the current desktop as one rectangle over
  // all screens; each screen keeps its own part of it.
  Atom workArea = XInternAtom(m_display, "_NET_WORKAREA", True);
  Atom type;
  int format;
  unsigned long items = 0, after;
  unsigned char* data = nullptr;
  if (workArea != None &&
      XGetWindowProperty(m_display, root, workArea, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      items == 4 && format == 32) {
    const long* v = reinterpret_cast<const long*>(data);
    SRect area{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[0] + v[2]),
               static_cast<int32_t>(v[1] + v[3])};
    for (SMonitor& monitor : monitors) {
      SRect part = monitor.frame;
      if (part.Intersect(area)) monitor.workArea = part;
    }
  }
  if (data) XFree(data);
  return monitors;
}

bool QVX11BackEnd::EnsureToolTip() {
  if (m_tip.xid) return true;
  // Every server has "fixed"; a charset it lacks shows as blanks rather than failing.
  char** missing = nullptr;
  int missingCount = 0;
  char* fallback = nullptr;
  m_tip.fonts = XCreateFontSet(m_display, "-*-*-medium-r-normal--*-120-*-*-*-*-*-*,fixed", &missing,
                               &missingCount, &fallback);
  if (missing) XFreeStringList(missing);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = kTipBackground;
  attributes.event_mask = ExposureMask;
  m_tip.xid =
      XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  if (!m_tip.xid) return false;
  // Pointer events pass through the tip to whatever lies below.
  int major = 0, minor = 0;
  if (m_fixesEvent >= 0 && XFixesQueryVersion(m_display, &major, &minor) && major >= 2) {
    XserverRegion none = XFixesCreateRegion(m_display, nullptr, 0);
    XFixesSetWindowShapeRegion(m_display, m_tip.xid, ShapeInput, 0, 0, none);
    XFixesDestroyRegion(m_display, none);
  }
  m_tip.gc = XCreateGC(m_display, m_tip.xid, 0, nullptr);
  XSetForeground(m_display, m_tip.gc, kTipInk);
  return true;
}

void QVX11BackEnd::MeasureToolTip(const QVString& text, int32_t& width, int32_t& height) {
  width = height = 2 * (kTipMargin + 1);
  if (!EnsureToolTip() || !m_tip.fonts) return;
  QVData utf8;
  QVTextEncoding::ToUTF8(utf8, text);
  XRectangle ink, logical;
  Xutf8TextExtents(m_tip.fonts, reinterpret_cast<const char*>(utf8.GetBuffer()),
                   static_cast<int>(utf8.GetSize()), &ink, &logical);
  width += logical.width;
  height += logical.height;
}

void QVX11BackEnd::ShowToolTip(const QVString& text, const SRect& frame) {
  if (!EnsureToolTip()) return;
  QVData utf8;
  QVTextEncoding::ToUTF8(utf8, text);
  m_tip.text.assign(reinterpret_cast<const char*>(utf8.GetBuffer()), utf8.GetSize());
  m_tip.width = std::max(1, Width(frame));
  m_tip.height = std::max(1, Height(frame));
  XMoveResizeWindow(m_display, m_tip.xid, frame.left, frame.top, static_cast<unsigned>(m_tip.width),
                    static_cast<unsigned>(m_tip.height));
  XMapRaised(m_display, m_tip.xid);
  DrawToolTip();
  XFlush(m_display);
}

void QVX11BackEnd::HideToolTip() {
  if (!m_tip.xid) return;
  XUnmapWindow(m_display, m_tip.xid);
  XFlush(m_display);
}

void QVX11BackEnd::DrawToolTip() {
  XClearWindow(m_display, m_tip.xid);
  XDrawRectangle(m_display, m_tip.xid, m_tip.gc, 0, 0, static_cast<unsigned>(m_tip.width - 1),
                 static_cast<unsigned>(m_tip.height - 1));
  if (!m_tip.fonts || m_tip.text.empty()) return;
  XRectangle ink, logical;
  Xutf8TextExtents(m_tip.fonts, m_tip.text.data(), static_cast<int>(m_tip.text.size()), &ink, &logical);
  Xutf8DrawString(m_display, m_tip.xid, m_tip.fonts, m_tip.gc, kTipMargin + 1 - logical.x,
                  kTipMargin + 1 - logical.y, m_tip.text.data(), static_cast<int>(m_tip.text.size()));
}

uint64_t QVX11BackEnd::HeldFromState(unsigned int state) const {
  return ((state & Button1Mask) ? kPointerLeft : 0) | ((state & Button2Mask) ? kPointerMiddle : 0) |
         ((state & Button3Mask) ? kPointerRight : 0) | ((state & ShiftMask) ? kPointerShift : 0) |
         ((state & ControlMask) ? kPointerControl : 0) | ((state & Mod1Mask) ? kPointerAlt : 0) | m_extraHeld;
}

void QVX11BackEnd::PumpEvents() {
  XFlush(m_display);
  while (XPending(m_display) > 0) {
    XEvent event;
    XNextEvent(m_display, &event);
    // The input method sees every event first and keeps what it uses.
    if (XFilterEvent(&event, None)) continue;
    if (!m_transfer->HandleEvent(event) && !TranslateSystemEvent(event)) Translate(event);
  }
  ReportApplicationFocus();
}

void QVX11BackEnd::TranslateFocus(SSurface& surface, const XFocusChangeEvent& event) {
  // Focus moving inside the window or following the pointer is no change of window.
  if (event.detail == NotifyInferior || event.detail == NotifyPointer) return;
  if (X11InputContext* context = InputContextOf(m_byXid[surface.xid]))
    context->SetFocus(event.type == FocusIn);
  if (event.type == FocusIn) {
    m_focusWindow = m_lastFocusWindow = surface.window;
    Post(surface.window, kMessageSetFocus, 0, 0);
  } else {
    if (m_focusWindow == surface.window) m_focusWindow = 0;
    Post(surface.window, kMessageKillFocus, 0, 0);
  }
}

// The application is active while one of its windows holds the focus. A focus moving
// between two of them passes through "none" within one batch of events, so the batch's end
// decides.
void QVX11BackEnd::ReportApplicationFocus() {
  bool focused = m_focusWindow != 0;
  if (focused == m_applicationFocused || m_surfaces.empty()) return;
  m_applicationFocused = focused;
  // The window that lost the focus may be gone; any window of ours takes the notice.
  NativeWindow target = m_surfaces.begin()->second.window;
  for (const auto& [id, surface] : m_surfaces)
    if (surface.window == m_lastFocusWindow) target = surface.window;
  Post(target, kMessageActivateApp, focused ? 1 : 0, 0);
}

void QVX11BackEnd::TranslateConfigure(SSurface& surface, const XConfigureEvent& event) {
  // Under a window manager the event speaks of the frame's parent: ask for the root point.
  // A child control keeps its place in its parent.
  int x = event.x, y = event.y;
  ::Window child;
  if (!surface.parent)
    XTranslateCoordinates(m_display, surface.xid, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
  SRect frame{x, y, x + event.width, y + event.height};
  SRect old = surface.frame;
  surface.frame = frame;
  if (old.left != frame.left || old.top != frame.top)
    Post(surface.window, kMessageMove, 0, PackPointerPoints(frame.left, frame.top, 0, 0));
  if (Width(old) != Width(frame) || Height(old) != Height(frame))
    Post(surface.window, kMessageSize, 0, static_cast<int64_t>(Width(frame) | Height(frame) << 16));
}

void QVX11BackEnd::TranslateKey(SSurface& surface, const XKeyEvent& event) {
  XKeyEvent copy = event;
  if (TranslateCommit(m_byXid[surface.xid], surface, copy)) return;
  for (const SNativeMessage& message : m_keyboard->Translate(copy, nullptr, surface.window))
    QVNativeWindowTable::Post(message);
}

bool QVX11BackEnd::TranslateCommit(uint64_t id, SSurface& surface, XKeyEvent& event) {
  X11InputContext* context = InputContextOf(id);
  if (!context || event.type != KeyPress) return false;
  const std::string committed = context->LookUpCommit(event);
  if (committed.empty()) return false;
  // A real key still goes down; only its characters are replaced by the committed text.
  if (event.keycode != 0)
    for (const SNativeMessage& message : m_keyboard->Translate(event, nullptr, surface.window))
      if (message.message != kMessageChar && message.message != kMessageSysChar)
        QVNativeWindowTable::Post(message);
  CommitText(*context, surface, committed);
  return true;
}

void QVX11BackEnd::CommitText(X11InputContext& context, const SSurface& surface, const std::string& text) {
  if (context.Commit(text)) return;
  // A window that does not take input-method text gets the characters.
  SX11KeyEvent typed;
  typed.text = text;
  for (const SNativeMessage& message : TranslateX11Key(typed, surface.window).messages)
    QVNativeWindowTable::Post(message);
}

void QVX11BackEnd::SetInputMethodOpen(uint64_t surface, bool open) {
  if (X11InputContext* context = InputContextOf(surface)) context->SetOpen(open);
}

bool QVX11BackEnd::IsInputMethodOpen(uint64_t surface) const {
  const X11InputContext* context = InputContextOf(surface);
  return context && context->IsOpen();
}

void QVX11BackEnd::CompleteComposition(uint64_t id) {
  X11InputContext* context = InputContextOf(id);
  const SSurface* surface = FindSurface(id);
  if (!context || !surface) return;
  const std::string completed = context->Complete();
  if (!completed.empty()) CommitText(*context, *surface, completed);
}

// The focus left this window: when it went to no window of ours, the application lost
// the keyboard to another program.
void QVX11BackEnd::TranslateFocusOut(SSurface& surface) {
  Post(surface.window, kMessageKillFocus, 0, 0);
  ::Window focus = 0;
  int revert;
  XGetInputFocus(m_display, &focus, &revert);
  if (!FindByXid(focus)) Post(surface.window, kMessageActivateApp, 0, 0);
}

void QVX11BackEnd::Translate(const XEvent& event) {
  if (event.type == MappingNotify) {
    XMappingEvent mapping = event.xmapping;
    m_keyboard->RefreshMapping(mapping);
    return;
  }
  if (event.type == Expose && m_tip.xid && event.xany.window == m_tip.xid) {
    if (event.xexpose.count == 0) DrawToolTip();
    return;
  }
  SSurface* surface = FindByXid(event.xany.window);
  if (!surface) return;
  bool input = event.type == MotionNotify || event.type == ButtonPress || event.type == ButtonRelease ||
               event.type == KeyPress || event.type == KeyRelease;
  if (input && !surface->enabled) return;
  switch (event.type) {
    case Expose: {
      const XExposeEvent& e = event.xexpose;
      Post(surface->window, kMessageExpose, 0, PackPointerPoints(e.x, e.y, e.x + e.width, e.y + e.height));
      break;
    }
    case ConfigureNotify:
      TranslateConfigure(*surface, event.xconfigure);
      break;
    case MotionNotify: {
      const XMotionEvent& e = event.xmotion;
      m_input.Motion(surface->window, e.x, e.y, e.x_root, e.y_root, HeldFromState(e.state));
      break;
    }
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& e = event.xbutton;
      bool press = event.type == ButtonPress;
      m_input.Button(surface->window, static_cast<int32_t>(e.button), press, e.x, e.y, e.x_root, e.y_root,
                     HeldFromState(e.state), e.time);
      uint64_t extra = e.button == 8 ? kPointerExtra1 : e.button == 9 ? kPointerExtra2 : 0;
      m_extraHeld = press ? (m_extraHeld | extra) : (m_extraHeld & ~extra);
      break;
    }
    case EnterNotify:
      // Crossings made by grabs are not the pointer's own.
      if (event.xcrossing.mode == NotifyNormal)
        m_input.Motion(surface->window, event.xcrossing.x, event.xcrossing.y, event.xcrossing.x_root,
                       event.xcrossing.y_root, HeldFromState(event.xcrossing.state));
      break;
    case LeaveNotify:
      if (event.xcrossing.mode == NotifyNormal)
        m_input.Leave(surface->window, event.xcrossing.x, event.xcrossing.y, event.xcrossing.x_root,
                      event.xcrossing.y_root, HeldFromState(event.xcrossing.state));
      break;
    case ClientMessage:
      if (m_dropTarget->HandleMessage(surface->window, surface->xid, event.xclient)) break;
      if (event.xclient.message_type == m_protocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
        Post(surface->window, kMessageClose, 0, 0);
      break;
    case SelectionClear:
      // A selection one of our windows held was taken by another program.
      if (event.xselectionclear.selection == m_clipboard)
        Post(surface->window, kMessageDestroyClipboard, 0, 0);
      break;
    case FocusIn:
    case FocusOut:
      TranslateFocus(*surface, event.xfocus);
      break;
    case KeyPress:
    case KeyRelease:
      TranslateKey(*surface, event.xkey);
      break;
    default:
      break;
  }
}

}  // namespace Quivane::Legacy
