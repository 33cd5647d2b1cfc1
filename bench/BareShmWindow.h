#pragma once

// The baseline of a presentation: a window of bare Xlib on its own connection and one
// shared-memory image its size, put on the window whole.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>
#include <cstdint>

#include "bench/X11BenchSession.h"

namespace Quivane::Legacy {

class BareShmWindow {
 public:
  BareShmWindow(int32_t width, int32_t height)
      : m_display(XOpenDisplay(nullptr)), m_width(width), m_height(height) {
    const int screen = DefaultScreen(m_display);
    m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(m_display, m_window);
    WaitViewable(m_display, m_window);
    m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen),
                              static_cast<unsigned>(DefaultDepth(m_display, screen)), ZPixmap, nullptr,
                              &m_segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    m_bytes = static_cast<size_t>(m_image->bytes_per_line) * static_cast<size_t>(height);
    m_segment.shmid = shmget(IPC_PRIVATE, m_bytes, IPC_CREAT | 0600);
    m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
    XShmAttach(m_display, &m_segment);
    XSync(m_display, False);
    // Marked for removal now, so the segment goes with the process however it ends.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    m_gc = XCreateGC(m_display, m_window, 0, nullptr);
  }
  ~BareShmWindow() {
    XShmDetach(m_display, &m_segment);
    XSync(m_display, False);
    shmdt(m_segment.shmaddr);
    m_image->data = nullptr;
    XDestroyImage(m_image);
    XFreeGC(m_display, m_gc);
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
  }
  BareShmWindow(const BareShmWindow&) = delete;
  BareShmWindow& operator=(const BareShmWindow&) = delete;

  char* GetPixels() const { return m_image->data; }
  size_t GetByteCount() const { return m_bytes; }

  // The whole image on the window, waited for.
  void Put() {
    XShmPutImage(m_display, m_window, m_gc, m_image, 0, 0, 0, 0, static_cast<unsigned>(m_width),
                 static_cast<unsigned>(m_height), False);
    XSync(m_display, False);
  }

 private:
  Display* m_display;
  int32_t m_width;
  int32_t m_height;
  ::Window m_window = 0;
  XShmSegmentInfo m_segment{};
  XImage* m_image = nullptr;
  size_t m_bytes = 0;
  GC m_gc = nullptr;
};

}  // namespace Quivane::Legacy
