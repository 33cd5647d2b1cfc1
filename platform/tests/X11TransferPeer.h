#pragma once

// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on
#include <poll.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Another program on the same X server, as the tests play it: its own connection and
// window, reading and owning selections the plain Xlib way, with increments.
class X11TransferPeer {
 public:
  using Bytes = std::vector<uint8_t>;

  X11TransferPeer() : m_display(XOpenDisplay(nullptr)) {
    if (!m_display) return;
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(m_display, m_window, PropertyChangeMask);
    m_property = Intern("PEER_SELECTION");
    m_incr = Intern("INCR");
  }
  ~X11TransferPeer() {
    if (m_display) XCloseDisplay(m_display);
  }
  Display* GetDisplay() const { return m_display; }
  ::Window GetWindow() const { return m_window; }
  Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }
  std::string Name(Atom atom) {
    char* name = XGetAtomName(m_display, atom);
    std::string text = name ? name : "";
    if (name) XFree(name);
    return text;
  }

  // The target's bytes (32-bit items as 4 bytes each); false when the owner refuses it or
  // does not answer in time.
  bool Convert(const char* selection, const char* target, Bytes& bytes, Atom* typeOut = nullptr) {
    XConvertSelection(m_display, Intern(selection), Intern(target), m_property, m_window, CurrentTime);
    XEvent event;
    if (!Next(event, [&](const XEvent& e) { return e.type == SelectionNotify; })) return false;
    if (event.xselection.property == None) return false;
    Atom type = None;
    Read(bytes, type);
    if (typeOut) *typeOut = type;
    if (type != m_incr) return true;
    if (typeOut) *typeOut = None;
    bytes.clear();
    for (;;) {
      if (!Next(event, [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.atom == m_property &&
                   e.xproperty.state == PropertyNewValue;
          }))
        return false;
      Bytes chunk;
      Read(chunk, type);
      if (typeOut && chunk.size() > 0) *typeOut = type;
      if (chunk.empty()) return true;
      bytes.insert(bytes.end(), chunk.begin(), chunk.end());
      ++m_increments;
    }
  }
  std::vector<std::string> Targets(const char* selection) {
    Bytes bytes;
    std::vector<std::string> names;
    if (!Convert(selection, "TARGETS", bytes)) return names;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
      names.push_back(Name(*reinterpret_cast<uint32_t*>(&bytes[i])));
    return names;
  }
  int Increments() const { return m_increments; }

  // Waits for a request for the target of a selection this connection owns; its requestor
  // and property are left in `request` for the answer.
  bool AwaitRequest(const char* target, XSelectionRequestEvent& request, int milliseconds = 5000) {
    const Atom wanted = Intern(target);
    XEvent event;
    if (!Next(
            event,
            [&](const XEvent& e) {
              return e.type == SelectionRequest && e.xselectionrequest.target == wanted;
            },
            milliseconds))
      return false;
    request = event.xselectionrequest;
    return true;
  }
  // Answers a request with an empty property of the type NULL.
  void AnswerEmpty(const XSelectionRequestEvent& request) {
    XChangeProperty(m_display, request.requestor, request.property, Intern("NULL"), 32, PropModeReplace,
                    nullptr, 0);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = request.property;
    reply.xselection.time = request.time;
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    XFlush(m_display);
  }

  void SendMessage(::Window to, const char* type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = Intern(type);
    event.xclient.format = 32;
    long values[] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = values[i];
    XSendEvent(m_display, to, False, NoEventMask, &event);
    XFlush(m_display);
  }
  // Waits for a client message of the type (any type for null), answering selection
  // requests meanwhile.
  bool AwaitMessage(const char* type, XClientMessageEvent& message, int milliseconds = 5000) {
    const Atom wanted = type ? Intern(type) : None;
    XEvent event;
    while (Next(
        event, [](const XEvent&) { return true; }, milliseconds)) {
      if (event.type == SelectionRequest) Answer(event.xselectionrequest);
      if (event.type == ClientMessage && (wanted == None || event.xclient.message_type == wanted)) {
        message = event.xclient;
        return true;
      }
    }
    return false;
  }

  // Owns the selection with these targets until it is taken; answers with `Serve`.
  void Own(const char* selection, std::map<std::string, Bytes> offered, size_t chunk) {
    m_offered = std::move(offered);
    m_chunk = chunk;
    XSetSelectionOwner(m_display, Intern(selection), m_window, CurrentTime);
    XSync(m_display, False);
  }
  // Answers requests until `seconds` pass without one or a transfer ends.
  void Serve(int idleMilliseconds) {
    XEvent event;
    while (Next(
        event, [](const XEvent&) { return true; }, idleMilliseconds)) {
      if (event.type == SelectionRequest) Answer(event.xselectionrequest);
      if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
          m_sending.count(event.xproperty.window)) {
        SOutgoing& out = m_sending[event.xproperty.window];
        size_t count = std::min(m_chunk, out.bytes.size() - out.offset);
        XChangeProperty(m_display, out.requestor, out.property, out.type, 8, PropModeReplace,
                        out.bytes.data() + out.offset, static_cast<int>(count));
        out.offset += count;
        XFlush(m_display);
        if (count == 0) {
          m_sending.erase(event.xproperty.window);
          return;
        }
      }
    }
  }

 private:
  struct SOutgoing {
    ::Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    Bytes bytes;
    size_t offset = 0;
  };

  template <class F>
  bool Next(XEvent& event, F wanted, int milliseconds = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      while (XPending(m_display)) {
        XNextEvent(m_display, &event);
        if (wanted(event)) return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0) return false;
      pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(left));
    }
  }
  void Read(Bytes& bytes, Atom& type) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(m_display, m_window, m_property, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    bytes.clear();
    if (format == 32) {
      for (unsigned long i = 0; i < count; ++i) {
        uint32_t value = static_cast<uint32_t>(reinterpret_cast<long*>(data)[i]);
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&value), reinterpret_cast<uint8_t*>(&value) + 4);
      }
    } else if (data) {
      bytes.assign(data, data + count * static_cast<unsigned long>(format / 8));
    }
    if (data) XFree(data);
  }
  void Answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = None;
    reply.xselection.time = request.time;
    const std::string target = Name(request.target);
    if (target == "TARGETS") {
      std::vector<long> atoms;
      for (const auto& [name, bytes] : m_offered) atoms.push_back(static_cast<long>(Intern(name.c_str())));
      XChangeProperty(m_display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
      reply.xselection.property = request.property;
    } else if (m_offered.count(target)) {
      const Bytes& bytes = m_offered[target];
      if (bytes.size() > m_chunk) {
        XSelectInput(m_display, request.requestor, PropertyChangeMask);
        long size = static_cast<long>(bytes.size());
        XChangeProperty(m_display, request.requestor, request.property, m_incr, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&size), 1);
        m_sending[request.requestor] =
            SOutgoing{request.requestor, request.property, request.target, bytes, 0};
      } else {
        XChangeProperty(m_display, request.requestor, request.property, request.target, 8, PropModeReplace,
                        bytes.data(), static_cast<int>(bytes.size()));
      }
      reply.xselection.property = request.property;
    }
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    XFlush(m_display);
  }

  Display* m_display;
  ::Window m_window = 0;
  Atom m_property = 0;
  Atom m_incr = 0;
  int m_increments = 0;
  std::map<std::string, Bytes> m_offered;
  size_t m_chunk = 0;
  std::map<::Window, SOutgoing> m_sending;
};
