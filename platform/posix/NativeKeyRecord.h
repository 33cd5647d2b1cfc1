#pragma once

#include "platform/api/SNativeKeyRecord.h"
#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// The framework's record of a key message (kind 0 for messages outside the key, system key
// and character messages the framework takes): the key's framework code with Shift, Ctrl
// and Alt resolved to their side, the parameter's fields, and the modifiers held with the key
// (those held now when the message does not carry them).
SNativeKeyRecord MakeNativeKeyRecord(const SNativeMessage& message);

bool IsKeyMessage(uint32_t message);
bool IsCharacterMessage(uint32_t message);

}  // namespace Quivane::Legacy
