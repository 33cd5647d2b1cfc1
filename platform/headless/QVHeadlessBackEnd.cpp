#include "platform/headless/QVHeadlessBackEnd.h"

#include <algorithm>
#include <cstring>

#include "platform/api/NativeWindowMessages.h"
#include "platform/api/QVNativeCursor.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane::Legacy {

namespace {

int32_t Width(const SRect& r) { return r.right - r.left; }
int32_t Height(const SRect& r) { return r.bottom - r.top; }

void PostExpose(NativeWindow window, const SRect& r) {
  QVNativeWindowTable::Post(
      SNativeMessage{window, kMessageExpose, 0, PackPointerPoints(r.left, r.top, r.right, r.bottom)});
}

}  // namespace

uint64_t QVHeadlessBackEnd::CreateSurface(NativeWindow window, const SSurfaceSpec& spec) {
  uint64_t id = m_next++;
  SSurface& surface = m_surfaces[id];
  surface.window = window;
  surface.spec = spec;
  surface.pixels.assign(static_cast<size_t>(Width(spec.frame)) * Height(spec.frame) * 4, 0);
  m_stack.insert(m_stack.begin(), id);
  return id;
}

uint64_t QVHeadlessBackEnd::CreateChildSurface(NativeWindow window, uint64_t parent) {
  if (!Find(parent)) return 0;
  uint64_t id = m_next++;
  SSurface& surface = m_surfaces[id];
  surface.window = window;
  surface.spec.frame = SRect{0, 0, 1, 1};
  surface.parent = parent;
  surface.pixels.assign(4, 0);
  return id;
}

void QVHeadlessBackEnd::EnableSurface(uint64_t id, bool enable) {
  if (SSurface* surface = FindMutable(id)) surface->enabled = enable;
}

void QVHeadlessBackEnd::DestroySurface(uint64_t surface) {
  // Child controls die with their parent, as the system's child windows do.
  std::vector<uint64_t> children;
  for (const auto& [id, child] : m_surfaces)
    if (child.parent == surface) children.push_back(id);
  for (uint64_t child : children) DestroySurface(child);
  m_surfaces.erase(surface);
  std::erase(m_stack, surface);
  if (m_under == surface) m_under = 0;
  if (m_grab == surface) m_grab = 0;
  if (m_focus == surface) m_focus = 0;
}

QVHeadlessBackEnd::SSurface* QVHeadlessBackEnd::FindMutable(uint64_t surface) {
  auto found = m_surfaces.find(surface);
  return found == m_surfaces.end() ? nullptr : &found->second;
}

const QVHeadlessBackEnd::SSurface* QVHeadlessBackEnd::Find(uint64_t surface) const {
  auto found = m_surfaces.find(surface);
  return found == m_surfaces.end() ? nullptr : &found->second;
}

uint64_t QVHeadlessBackEnd::SurfaceOf(NativeWindow window) const {
  for (const auto& [id, surface] : m_surfaces)
    if (surface.window == window) return id;
  return 0;
}

void QVHeadlessBackEnd::ShowSurface(uint64_t id, bool show) {
  SSurface* surface = FindMutable(id);
  if (!surface || surface->visible == show) return;
  surface->visible = show;
  if (show) PostExpose(surface->window, SRect{0, 0, Width(surface->spec.frame), Height(surface->spec.frame)});
}

bool QVHeadlessBackEnd::IsSurfaceVisible(uint64_t id) const {
  const SSurface* surface = Find(id);
  return surface && surface->visible;
}

void QVHeadlessBackEnd::SetSurfaceFrame(uint64_t id, const SRect& frame) {
  SSurface* surface = FindMutable(id);
  if (!surface || Width(frame) <= 0 || Height(frame) <= 0) return;
  SRect old = surface->spec.frame;
  surface->spec.frame = frame;
  if (old.left != frame.left || old.top != frame.top)
    QVNativeWindowTable::Post(
        SNativeMessage{surface->window, kMessageMove, 0, PackPointerPoints(frame.left, frame.top, 0, 0)});
  if (Width(old) != Width(frame) || Height(old) != Height(frame)) {
    surface->pixels.assign(static_cast<size_t>(Width(frame)) * Height(frame) * 4, 0);
    QVNativeWindowTable::Post(SNativeMessage{surface->window, kMessageSize, 0,
                                             static_cast<int64_t>(Width(frame) | Height(frame) << 16)});
    if (surface->visible) PostExpose(surface->window, SRect{0, 0, Width(frame), Height(frame)});
  }
}

SRect QVHeadlessBackEnd::GetSurfaceFrame(uint64_t id) const {
  const SSurface* surface = Find(id);
  return surface ? surface->spec.frame : SRect{};
}

void QVHeadlessBackEnd::SetSurfaceTitle(uint64_t id, const QVString& title) {
  if (SSurface* surface = FindMutable(id)) surface->title = title;
}

void QVHeadlessBackEnd::MinimizeSurface(uint64_t id, bool minimize) {
  if (SSurface* surface = FindMutable(id)) surface->minimized = minimize;
}

void QVHeadlessBackEnd::SetInputMethodOpen(uint64_t id, bool open) {
  if (SSurface* surface = FindMutable(id)) surface->inputMethodOpen = open;
}

bool QVHeadlessBackEnd::IsInputMethodOpen(uint64_t id) const {
  const SSurface* surface = Find(id);
  return surface && surface->inputMethodOpen;
}

void QVHeadlessBackEnd::SetInputMethodNativeMode(uint64_t id) {
  SSurface* surface = FindMutable(id);
  if (surface && surface->inputMethodOpen)
    surface->conversionMode = (surface->conversionMode & ~2u) | 1u | 8u;
}

void QVHeadlessBackEnd::CompleteComposition(uint64_t id) {
  if (SSurface* surface = FindMutable(id)) ++surface->compositionsCompleted;
}

void QVHeadlessBackEnd::SetInputFocus(uint64_t id) {
  if (id == m_focus || !Find(id)) return;
  NativeWindow before = m_focus ? Find(m_focus)->window : 0;
  NativeWindow after = Find(id)->window;
  m_focus = id;
  if (before) {
    QVNativeWindowTable::Post(SNativeMessage{before, kMessageKillFocus, 0, 0});
  } else {
    // The focus came from another program: the application becomes active first.
    QVNativeWindowTable::Post(SNativeMessage{after, kMessageActivateApp, 1, 0});
  }
  QVNativeWindowTable::Post(SNativeMessage{after, kMessageSetFocus, 0, 0});
}

void QVHeadlessBackEnd::FocusOtherProgram() {
  const SSurface* focused = Find(m_focus);
  if (!focused) return;
  m_focus = 0;
  QVNativeWindowTable::Post(SNativeMessage{focused->window, kMessageKillFocus, 0, 0});
  QVNativeWindowTable::Post(SNativeMessage{focused->window, kMessageActivateApp, 0, 0});
}

void QVHeadlessBackEnd::SetMonitors(std::vector<SMonitor> monitors) {
  if (monitors.empty()) return;
  m_monitors = std::move(monitors);
}

void QVHeadlessBackEnd::GetPointerState(int32_t& x, int32_t& y, uint64_t& held) const {
  x = m_x;
  y = m_y;
  held = m_held;
}

int32_t QVHeadlessBackEnd::CursorNumber(uint64_t cursor) const {
  auto found = m_cursors.find(cursor);
  return found == m_cursors.end() ? -1 : found->second;
}

const QVHeadlessBackEnd::SCursorImage* QVHeadlessBackEnd::CursorImage(uint64_t cursor) const {
  auto found = m_images.find(cursor);
  return found == m_images.end() ? nullptr : &found->second;
}

void QVHeadlessBackEnd::Restack(const std::vector<uint64_t>& topFirst) {
  std::vector<uint64_t> rest;
  for (uint64_t id : m_stack)
    if (std::find(topFirst.begin(), topFirst.end(), id) == topFirst.end()) rest.push_back(id);
  m_stack = topFirst;
  m_stack.insert(m_stack.end(), rest.begin(), rest.end());
}

void QVHeadlessBackEnd::Present(uint64_t id, const SSurfacePixels& pixels, int32_t x, int32_t y) {
  SSurface* surface = FindMutable(id);
  if (!surface) return;
  int32_t width = Width(surface->spec.frame);
  int32_t height = Height(surface->spec.frame);
  for (int32_t row = 0; row < pixels.height; ++row) {
    int32_t ty = y + row;
    if (ty < 0 || ty >= height) continue;
    int32_t from = std::max(0, -x);
    int32_t to = std::min(pixels.width, width - x);
    if (from >= to) continue;
    std::memcpy(&surface->pixels[(static_cast<size_t>(ty) * width + x + from) * 4],
                pixels.data + static_cast<size_t>(row) * pixels.stride + from * 4,
                static_cast<size_t>(to - from) * 4);
  }
}

uint64_t QVHeadlessBackEnd::CreateSystemCursor(int32_t number) {
  if (std::find(std::begin(kSystemCursorNumbers), std::end(kSystemCursorNumbers), number) ==
      std::end(kSystemCursorNumbers))
    return 0;
  uint64_t id = m_next++;
  m_cursors[id] = number;
  return id;
}

uint64_t QVHeadlessBackEnd::CreateImageCursor(const SSurfacePixels& pixels, int32_t hotX, int32_t hotY) {
  uint64_t id = m_next++;
  m_cursors[id] = 0;
  SCursorImage& image = m_images[id];
  image.width = pixels.width;
  image.hotX = hotX;
  image.hotY = hotY;
  for (int32_t row = 0; row < pixels.height; ++row) {
    const uint8_t* line = pixels.data + static_cast<size_t>(row) * pixels.stride;
    image.pixels.insert(image.pixels.end(), line, line + static_cast<size_t>(pixels.width) * 4);
  }
  return id;
}

void QVHeadlessBackEnd::DeleteCursor(uint64_t cursor) {
  m_cursors.erase(cursor);
  m_images.erase(cursor);
}

void QVHeadlessBackEnd::SetSurfaceCursor(uint64_t id, uint64_t cursor) {
  if (SSurface* surface = FindMutable(id)) surface->cursor = cursor;
}

uint64_t QVHeadlessBackEnd::SurfaceAt(int32_t x, int32_t y) const {
  for (uint64_t id : m_stack) {
    const SSurface* surface = Find(id);
    const SRect& f = surface->spec.frame;
    if (surface->visible && !surface->minimized && x >= f.left && x < f.right && y >= f.top && y < f.bottom)
      return id;
  }
  return 0;
}

void QVHeadlessBackEnd::MovePointer(int32_t x, int32_t y) {
  m_x = x;
  m_y = y;
  uint64_t target = m_grab ? m_grab : SurfaceAt(x, y);
  if (m_under && m_under != target) {
    if (const SSurface* left = Find(m_under))
      m_input.Leave(left->window, x - left->spec.frame.left, y - left->spec.frame.top, x, y, m_held);
  }
  m_under = target;
  if (const SSurface* surface = Find(target))
    m_input.Motion(surface->window, x - surface->spec.frame.left, y - surface->spec.frame.top, x, y, m_held);
}

void QVHeadlessBackEnd::Deliver(int32_t button, bool press) {
  uint64_t target = m_grab ? m_grab : SurfaceAt(m_x, m_y);
  const SSurface* surface = Find(target);
  if (surface)
    m_input.Button(surface->window, button, press, m_x - surface->spec.frame.left,
                   m_y - surface->spec.frame.top, m_x, m_y, m_held, m_clock);
}

void QVHeadlessBackEnd::PressButton(int32_t button) {
  Deliver(button, true);
  static constexpr uint64_t kBits[] = {0, kPointerLeft, kPointerMiddle, kPointerRight};
  if (button >= 1 && button <= 3) m_held |= kBits[button];
}

void QVHeadlessBackEnd::ReleaseButton(int32_t button) {
  Deliver(button, false);
  static constexpr uint64_t kBits[] = {0, kPointerLeft, kPointerMiddle, kPointerRight};
  if (button >= 1 && button <= 3) m_held &= ~kBits[button];
}

void QVHeadlessBackEnd::MeasureToolTip(const QVString& text, int32_t& width, int32_t& height) {
  width = text.GetLength() * kTipAdvance + 2 * kTipMargin;
  height = kTipLineHeight + 2 * kTipMargin;
}

void QVHeadlessBackEnd::ShowToolTip(const QVString& text, const SRect& frame) {
  m_toolTip = {text, frame, true};
}

}  // namespace Quivane::Legacy
