#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// The form in which a free word is stored and searched, so that the ways Japanese text is
// commonly typed find each other: half-width katakana (with a following voiced or
// semi-voiced sound mark joined into one letter) and hiragana become full-width katakana,
// the ideographic space becomes a space and full-width ASCII becomes ASCII. Every other
// unit is kept.
void NormaliseSearchWord(QVString& out, const QVString& word);

}  // namespace Quivane
