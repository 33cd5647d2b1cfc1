#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/NativeWindow.h"
#include "platform/api/QVInputMethodContext.h"

namespace Quivane::Legacy {

// Which parts of the composition a composition message brings.
constexpr uint32_t kImeCompositionString = 0x0008;
constexpr uint32_t kImeCompositionAttributes = 0x0010;
constexpr uint32_t kImeCompositionClauses = 0x0020;
constexpr uint32_t kImeCursorPosition = 0x0080;
constexpr uint32_t kImeResultString = 0x0800;
// Notice that the candidate window opens; the context bits of the input method's own
// composition window and guide line.
constexpr uint32_t kImeOpenCandidate = 5;
constexpr uint64_t kImeShowCompositionWindow = 0x80000000u;
constexpr uint64_t kImeShowGuideLine = 0x40000000u;
// Requests of the input method: reconversion, its confirmation, a character's place.
constexpr uint32_t kImeReconvertString = 4;
constexpr uint32_t kImeConfirmReconvertString = 5;
constexpr uint32_t kImeQueryCharPosition = 6;
// Size of the character-position record: size, position, point, line height, document.
constexpr int32_t kImeCharPositionSize = 36;
constexpr int32_t kImeReconvertHeaderSize = 32;

// The handlers of the input method's messages for a window with an input-method callback.
// Each asks the window numbered requests in one record, applies its answers through the
// context (which may be null: nothing is applied then) and returns the message result:
// non-zero when the message was taken.
int64_t OnImeStartComposition(SNativeWindow* window, QVInputMethodContext* context);
int64_t OnImeEndComposition(SNativeWindow* window, QVInputMethodContext* context);
int64_t OnImeComposition(SNativeWindow* window, QVInputMethodContext* context, uint32_t flags);
int64_t OnImeSetContext(SNativeWindow* window, uint64_t& showFlags);
int64_t OnImeNotify(SNativeWindow* window, QVInputMethodContext* context, uint32_t command);
int64_t OnImeChar(SNativeWindow* window);
// `buffer` is the input method's record, its little-endian layout as the system's; null
// asks only for the size a reconversion needs. A buffer too small is never written.
int64_t OnImeRequest(SNativeWindow* window, uint32_t request, std::vector<uint8_t>* buffer);

}  // namespace Quivane::Legacy
