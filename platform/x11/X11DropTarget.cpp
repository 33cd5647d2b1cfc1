#include "platform/x11/X11DropTarget.h"

#include <X11/Xatom.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/api/NativeParamAccessors.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/TransferFormatTable.h"
#include "platform/x11/X11Protocol.h"

namespace Quivane::Legacy {

namespace {

std::vector<Atom> ReadAtoms(Display* display, ::Window window, Atom property) {
  std::vector<Atom> atoms;
  Atom type;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      format == 32)
    for (unsigned long i = 0; i < count; ++i) atoms.push_back(reinterpret_cast<const Atom*>(data)[i]);
  if (data) XFree(data);
  return atoms;
}

}  // namespace

X11DropTarget::X11DropTarget(Display* display, X11Clipboard& reader, std::function<uint64_t()> keyState)
    : m_display(display),
      m_reader(reader),
      m_keyState(std::move(keyState)),
      m_xdnd(InternXdndAtoms(display)) {
  const char* names[] = {"XdndActionCopy", "XdndActionMove", "XdndActionLink", "XdndActionAsk"};
  Atom atoms[4];
  XInternAtoms(display, const_cast<char**>(names), 4, False, atoms);
  m_copy = atoms[0];
  m_move = atoms[1];
  m_link = atoms[2];
  m_ask = atoms[3];
}

void X11DropTarget::MakeAware(::Window xid) {
  long version = kVersion;
  XChangeProperty(m_display, xid, m_xdnd.aware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&version), 1);
}

int32_t X11DropTarget::ActionBits(Atom action, ::Window source) const {
  if (action == m_copy) return 1;
  if (action == m_move) return 2;
  if (action == m_link) return 4;
  if (action != m_ask) return 0;
  int32_t bits = 0;
  for (Atom listed : ReadAtoms(m_display, source, m_xdnd.actionList))
    if (listed != m_ask) bits |= ActionBits(listed, source);
  return bits;
}

Atom X11DropTarget::ActionOf(int32_t effectBit) const {
  switch (effectBit) {
    case 1:
      return m_copy;
    case 2:
      return m_move;
    case 4:
      return m_link;
    default:
      return None;
  }
}

bool X11DropTarget::HandleMessage(NativeWindow window, ::Window xid, const XClientMessageEvent& event) {
  if (event.message_type == m_xdnd.enter)
    Enter(window, event);
  else if (event.message_type == m_xdnd.position)
    Position(xid, event);
  else if (event.message_type == m_xdnd.leave)
    Leave();
  else if (event.message_type == m_xdnd.drop)
    Drop(xid, event);
  else
    return false;
  return true;
}

void X11DropTarget::Enter(NativeWindow window, const XClientMessageEvent& event) {
  Leave();
  const auto source = static_cast<::Window>(event.data.l[0]);
  std::vector<Atom> types;
  if (event.data.l[1] & 1) {
    types = ReadAtoms(m_display, source, m_xdnd.typeList);
  } else {
    for (int i = 2; i < 5; ++i)
      if (event.data.l[i]) types.push_back(static_cast<Atom>(event.data.l[i]));
  }
  std::vector<std::string> targets;
  for (Atom type : types) targets.push_back(AtomName(m_display, type));
  m_drag.source = source;
  m_drag.window = window;
  m_drag.offer =
      std::make_unique<X11DropOffer>(std::move(targets), [this](const std::string& target, QVData& bytes) {
        return m_reader.ReadSelection(m_xdnd.selection, XInternAtom(m_display, target.c_str(), False),
                                      m_drag.time, bytes);
      });
  m_drag.openFiles = NativeWindowFromHandle(window) == GetApplicationWindowRecord() &&
                     GetApplicationWindowRecord() != nullptr && m_drag.offer->Offers(kClipboardFileDrop);
}

int32_t X11DropTarget::Dispatch(int32_t kind) {
  int32_t effect = 0;
  NativeWindowDispatchDrop(NativeWindowFromHandle(m_drag.window), kind, m_drag.offer.get(), m_keyState(),
                           m_drag.x, m_drag.y, effect, m_drag.allowed);
  return effect;
}

void X11DropTarget::Position(::Window xid, const XClientMessageEvent& event) {
  if (!m_drag.offer || static_cast<::Window>(event.data.l[0]) != m_drag.source) return;
  m_drag.x = static_cast<int32_t>(event.data.l[2] >> 16 & 0xFFFF);
  m_drag.y = static_cast<int32_t>(event.data.l[2] & 0xFFFF);
  m_drag.time = static_cast<Time>(event.data.l[3]);
  m_drag.allowed = ActionBits(static_cast<Atom>(event.data.l[4]), m_drag.source);
  if (m_drag.openFiles) {
    m_drag.effect = m_drag.allowed & 1;
  } else {
    m_drag.effect = Dispatch(m_drag.entered ? 1 : 2);
    m_drag.entered = true;
  }
  // Bit 2 asks for a position message on every move.
  SendClientMessage(m_display, m_drag.source, m_xdnd.status,
                    {static_cast<long>(xid), (m_drag.effect ? 1 : 0) | 2, 0, 0,
                     static_cast<long>(ActionOf(m_drag.effect))});
}

void X11DropTarget::Leave() {
  if (m_drag.offer && m_drag.entered) Dispatch(3);
  m_drag = SDrag{};
}

void X11DropTarget::Drop(::Window xid, const XClientMessageEvent& event) {
  if (!m_drag.offer || static_cast<::Window>(event.data.l[0]) != m_drag.source) return;
  m_drag.time = static_cast<Time>(event.data.l[2]);
  const ::Window source = m_drag.source;
  int32_t effect = 0;
  if (m_drag.openFiles && m_drag.effect) {
    std::vector<QVString> files;
    m_drag.offer->ReadFilePaths(files);
    effect = files.empty() ? 0 : 1;
    if (effect)
      QVNativeApplication::OpenDroppedFiles(QVNativeApplication::Get(), std::move(files), m_drag.x, m_drag.y);
    m_drag = SDrag{};
  } else if (m_drag.effect) {
    effect = Dispatch(4);
    m_drag = SDrag{};
  } else {
    // A drop the target never accepted ends as a leave.
    Leave();
  }
  SendClientMessage(m_display, source, m_xdnd.finished,
                    {static_cast<long>(xid), effect ? 1 : 0, static_cast<long>(ActionOf(effect)), 0, 0});
}

}  // namespace Quivane::Legacy
