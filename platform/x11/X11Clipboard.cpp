#include "platform/x11/X11Clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>

#include "platform/posix/TransferTargets.h"
#include "platform/x11/X11Protocol.h"

namespace Quivane::Legacy {

namespace {

// Data of another program beyond this size is refused rather than held.
constexpr int64_t kLargestForeignData = 512 << 20;

}  // namespace

X11Clipboard::X11Clipboard(Display* display, std::function<void()> lost)
    : m_display(display),
      m_lost(std::move(lost)),
      m_clipboard(XInternAtom(display, "CLIPBOARD", False)),
      m_targets(XInternAtom(display, "TARGETS", False)),
      m_timestamp(XInternAtom(display, "TIMESTAMP", False)),
      m_incr(XInternAtom(display, "INCR", False)),
      m_property(XInternAtom(display, "QV_SELECTION", False)),
      m_manager(XInternAtom(display, "CLIPBOARD_MANAGER", False)),
      m_saveTargets(XInternAtom(display, "SAVE_TARGETS", False)),
      m_atomType(XA_ATOM) {
  m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display, m_window, PropertyChangeMask);
  long largest = XExtendedMaxRequestSize(display);
  if (largest == 0) largest = XMaxRequestSize(display);
  m_chunk = static_cast<int32_t>(std::min<long>(256 * 1024, largest * 4 - 1024));
}

X11Clipboard::~X11Clipboard() {
  try {
    if (m_owner) RenderAll();
  } catch (...) {
    // The program ends either way; the clipboard simply stays without our data.
  }
  XDestroyWindow(m_display, m_window);
}

int X11Clipboard::IsOurs(Display*, XEvent* event, char* self) {
  return reinterpret_cast<X11Clipboard*>(self)->IsOwnEvent(*event) ? True : False;
}

bool X11Clipboard::IsOwnEvent(const XEvent& event) const {
  if (event.xany.window == m_window)
    return event.type == SelectionRequest || event.type == SelectionClear || event.type == SelectionNotify ||
           event.type == PropertyNotify;
  if (event.type != PropertyNotify || event.xproperty.state != PropertyDelete) return false;
  return std::any_of(m_outgoing.begin(), m_outgoing.end(), [&](const SOutgoing& o) {
    return o.requestor == event.xproperty.window && o.property == event.xproperty.atom;
  });
}

bool X11Clipboard::HandleEvent(const XEvent& event) {
  if (!IsOwnEvent(event)) return false;
  switch (event.type) {
    case SelectionRequest:
      Serve(event.xselectionrequest);
      break;
    case SelectionClear:
      if (event.xselectionclear.selection == m_clipboard && m_owner) {
        m_owner = false;
        m_contents.Clear();
        if (m_lost) m_lost();
      }
      break;
    case SelectionNotify:
      m_notify = event.xselection;
      m_notified = true;
      break;
    case PropertyNotify:
      if (event.xproperty.window != m_window) {
        SendNextIncrement(event.xproperty);
        break;
      }
      m_propertyTime = event.xproperty.time;
      if (event.xproperty.atom == m_property && event.xproperty.state == PropertyNewValue) m_newValue = true;
      break;
    default:
      break;
  }
  return true;
}

bool X11Clipboard::WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeout);
  for (;;) {
    XEvent event;
    while (XCheckIfEvent(m_display, &event, &IsOurs, reinterpret_cast<char*>(this))) HandleEvent(event);
    if (done()) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return false;
    XFlush(m_display);
    pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(std::min<long long>(left, 100)));
    XEventsQueued(m_display, QueuedAfterReading);
  }
}

Time X11Clipboard::TakeTimestamp() {
  // A zero-length append changes nothing but brings back the server's time.
  m_propertyTime = 0;
  XChangeProperty(m_display, m_window, m_timestamp, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
  return WaitUntil([&] { return m_propertyTime != 0; }) ? m_propertyTime : CurrentTime;
}

void X11Clipboard::SetContents(std::vector<NativeFormDataPtr> items,
                               const std::vector<int32_t>& promisedKinds) {
  m_contents.Set(std::move(items), promisedKinds);
  m_time = TakeTimestamp();
  XSetSelectionOwner(m_display, m_clipboard, m_window, m_time);
  m_owner = XGetSelectionOwner(m_display, m_clipboard) == m_window;
  if (!m_owner) m_contents.Clear();
}

void X11Clipboard::Clear() {
  // Taken and let go at once: the clipboard ends up empty, with no owner.
  m_contents.Clear();
  m_time = TakeTimestamp();
  XSetSelectionOwner(m_display, m_clipboard, m_window, m_time);
  XSetSelectionOwner(m_display, m_clipboard, None, m_time);
  m_owner = false;
  XFlush(m_display);
}

void X11Clipboard::RenderItem(NativeFormDataPtr item) {
  if (m_owner && item) m_contents.Render(*item);
}

void X11Clipboard::GetFormats(std::vector<uint16_t>& formats) {
  if (m_owner) return m_contents.GetFormats(formats);
  formats.clear();
  QVData bytes;
  if (!ReadSelection(m_clipboard, m_targets, CurrentTime, bytes)) return;
  const auto* atoms = reinterpret_cast<const uint32_t*>(bytes.GetBuffer());
  for (int32_t i = 0; i < bytes.GetSize() / 4; ++i) {
    const uint16_t format = TransferTargets::GetFormatOfTarget(AtomName(m_display, atoms[i]));
    if (format != 0 && std::find(formats.begin(), formats.end(), format) == formats.end())
      formats.push_back(format);
  }
}

NativeFormDataPtr X11Clipboard::GetItem(int32_t kind, uint16_t format) {
  if (m_owner) return WrapNativeFormData(kind, format, m_contents.GetBlock(format));
  const std::string name = TransferTargets::GetTargetName(format);
  QVData bytes;
  if (name.empty() ||
      !ReadSelection(m_clipboard, XInternAtom(m_display, name.c_str(), False), CurrentTime, bytes))
    return nullptr;
  auto block = std::make_shared<QVData>();
  if (!TransferTargets::FromTargetBytes(format, bytes, *block)) return nullptr;
  return WrapNativeFormData(kind, format, std::move(block));
}

void X11Clipboard::RenderAll() {
  if (!m_owner) return;
  m_contents.RenderAll();
  // A clipboard keeper takes the contents over when asked to save them.
  if (XGetSelectionOwner(m_display, m_manager) == None) return;
  QVData ignored;
  ReadSelection(m_manager, m_saveTargets, CurrentTime, ignored);
}

void X11Clipboard::Serve(const XSelectionRequestEvent& request) {
  // Old clients name no property: the target then serves as one.
  const Atom property = request.property == None ? request.target : request.property;
  const bool answered = request.selection == m_clipboard && m_owner &&
                        (request.time == CurrentTime || request.time >= m_time) &&
                        Answer(request.target, request.requestor, property);
  ReplyToSelectionRequest(m_display, request, answered ? property : None);
}

bool X11Clipboard::Answer(Atom target, ::Window requestor, Atom property) {
  if (target == m_targets) {
    PutTargets(requestor, property);
    return true;
  }
  if (target == m_timestamp) {
    long time = static_cast<long>(m_time);
    XChangeProperty(m_display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&time), 1);
    return true;
  }
  const uint16_t format = TransferTargets::GetFormatOfTarget(AtomName(m_display, target));
  std::shared_ptr<const QVData> block = format != 0 ? m_contents.GetBlock(format) : nullptr;
  QVData bytes;
  // A format that cannot be made or converted is refused, never answered empty.
  if (!block || !TransferTargets::ToTargetBytes(format, *block, bytes)) return false;
  if (bytes.GetSize() > m_chunk) {
    XSelectInput(m_display, requestor, PropertyChangeMask);
    long size = bytes.GetSize();
    XChangeProperty(m_display, requestor, property, m_incr, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&size), 1);
    m_outgoing.push_back(SOutgoing{requestor, property, target, std::move(bytes), 0});
    return true;
  }
  XChangeProperty(m_display, requestor, property, target, 8, PropModeReplace, bytes.GetBuffer(),
                  bytes.GetSize());
  return true;
}

void X11Clipboard::PutTargets(::Window requestor, Atom property) {
  std::vector<long> atoms{static_cast<long>(m_targets), static_cast<long>(m_timestamp)};
  for (const auto& entry : m_contents.GetEntries()) {
    const std::string name = TransferTargets::GetTargetName(entry.format);
    if (!name.empty()) atoms.push_back(static_cast<long>(XInternAtom(m_display, name.c_str(), False)));
  }
  XChangeProperty(m_display, requestor, property, m_atomType, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

void X11Clipboard::SendNextIncrement(const XPropertyEvent& event) {
  auto found = std::find_if(m_outgoing.begin(), m_outgoing.end(), [&](const SOutgoing& o) {
    return o.requestor == event.window && o.property == event.atom;
  });
  if (found == m_outgoing.end()) return;
  const int32_t count = std::min(m_chunk, found->bytes.GetSize() - found->offset);
  XChangeProperty(m_display, found->requestor, found->property, found->type, 8, PropModeReplace,
                  found->bytes.GetBuffer() + found->offset, count);
  found->offset += count;
  // The empty increment closes the transfer.
  if (count == 0) {
    XSelectInput(m_display, found->requestor, NoEventMask);
    m_outgoing.erase(found);
  }
  XFlush(m_display);
}

bool X11Clipboard::ReadSelection(Atom selection, Atom target, Time time, QVData& bytes) {
  XDeleteProperty(m_display, m_window, m_property);
  m_notified = false;
  XConvertSelection(m_display, selection, target, m_property, m_window, time);
  if (!WaitUntil([&] { return m_notified; }) || m_notify.property == None) return false;
  Atom type = None;
  m_newValue = false;
  if (!ReadProperty(bytes, type)) return false;
  return type != m_incr || ReadIncrements(bytes);
}

bool X11Clipboard::ReadProperty(QVData& bytes, Atom& type) {
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(m_display, m_window, m_property, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success)
    return false;
  bytes.Empty();
  if (format == 32) {
    // Xlib hands 32-bit items as longs.
    const long* items = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      const auto value = static_cast<uint32_t>(items[i]);
      bytes.Append(&value, 4);
    }
  } else if (data && count > 0) {
    bytes.Append(data, static_cast<int32_t>(count * static_cast<unsigned long>(format / 8)));
  }
  if (data) XFree(data);
  return true;
}

bool X11Clipboard::ReadIncrements(QVData& bytes) {
  bytes.Empty();
  for (;;) {
    if (!WaitUntil([&] { return m_newValue; })) return false;
    m_newValue = false;
    QVData chunk;
    Atom type = None;
    if (!ReadProperty(chunk, type)) return false;
    if (chunk.GetSize() == 0) return true;
    if (static_cast<int64_t>(bytes.GetSize()) + chunk.GetSize() > kLargestForeignData) return false;
    bytes.Append(chunk);
  }
}

}  // namespace Quivane::Legacy
