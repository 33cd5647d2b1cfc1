#pragma once

#include <X11/Xlib.h>

#include <array>
#include <string>

namespace Quivane::Legacy {

// Small pieces of the X protocol that the clipboard and both ends of drag-and-drop share.

// The atoms of the drag-and-drop protocol both the dragging and the receiving end speak.
struct SXdndAtoms {
  Atom aware, enter, position, status, leave, drop, finished, selection, typeList, actionList;
};
SXdndAtoms InternXdndAtoms(Display* display);

// The name of an atom; empty for None or an atom the server does not know.
std::string AtomName(Display* display, Atom atom);

// Sends a 32-bit client message of the type with its five values to the window, and flushes.
void SendClientMessage(Display* display, ::Window to, Atom type, const std::array<long, 5>& values);

// Answers a selection request: property names where the data was put, None when it was refused.
void ReplyToSelectionRequest(Display* display, const XSelectionRequestEvent& request, Atom property);

}  // namespace Quivane::Legacy
