#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVPiece;

// Title-bar button faces among the standard pieces. The message-box icon kinds are the
// framework identifiers IconKindInformation to IconKindError.
extern const QVNamedIdentifier kTitleButton1Piece;
extern const QVNamedIdentifier kTitleButton2Piece;
extern const QVNamedIdentifier kTitleButton3Piece;
extern const QVNamedIdentifier kTitleButton1AltPiece;
extern const QVNamedIdentifier kTitleButton2AltPiece;
extern const QVNamedIdentifier kTitleButton3AltPiece;
extern const QVNamedIdentifier kSpareTitlePiece;

// The process-wide table of standard image pieces by identifier number, loaded from the
// framework's own resources. User-interface thread only.

// Builds the table once, after the resource manager exists; a second call does nothing.
// Errors of the resources propagate, and leave the entries registered before them.
void SetUpStandardPieces();
void TearDownStandardPieces();
// QVException 1 without a table, 2 for an identifier never registered.
void GetStandardPiece(QVPiece& out, uint32_t identifier);
// Adds or replaces the entry; QVException 1 without a table.
void RegisterStandardPiece(uint32_t identifier, const QVPiece& piece);

}  // namespace Quivane
