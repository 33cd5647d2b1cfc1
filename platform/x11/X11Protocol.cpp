#include "platform/x11/X11Protocol.h"

namespace Quivane::Legacy {

SXdndAtoms InternXdndAtoms(Display* display) {
  const char* names[] = {"XdndAware", "XdndEnter",    "XdndPosition",  "XdndStatus",   "XdndLeave",
                         "XdndDrop",  "XdndFinished", "XdndSelection", "XdndTypeList", "XdndActionList"};
  Atom atoms[10];
  XInternAtoms(display, const_cast<char**>(names), 10, False, atoms);
  return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7], atoms[8], atoms[9]};
}

std::string AtomName(Display* display, Atom atom) {
  char* name = atom ? XGetAtomName(display, atom) : nullptr;
  if (!name) return {};
  std::string text(name);
  XFree(name);
  return text;
}

void SendClientMessage(Display* display, ::Window to, Atom type, const std::array<long, 5>& values) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = to;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (size_t i = 0; i < values.size(); ++i) event.xclient.data.l[i] = values[i];
  XSendEvent(display, to, False, NoEventMask, &event);
  XFlush(display);
}

void ReplyToSelectionRequest(Display* display, const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

}  // namespace Quivane::Legacy
