#include "gui/controls/StandardPieces.h"

#include <map>
#include <memory>
#include <utility>

#include "appcore/QVFrameworkCommands.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVException.h"

namespace Quivane {

const QVNamedIdentifier kTitleButton1Piece(nullptr, nullptr, 0);
const QVNamedIdentifier kTitleButton2Piece(nullptr, nullptr, 0);
const QVNamedIdentifier kTitleButton3Piece(nullptr, nullptr, 0);
const QVNamedIdentifier kTitleButton1AltPiece(nullptr, nullptr, 0);
const QVNamedIdentifier kTitleButton2AltPiece(nullptr, nullptr, 0);
const QVNamedIdentifier kTitleButton3AltPiece(nullptr, nullptr, 0);
const QVNamedIdentifier kSpareTitlePiece(nullptr, nullptr, 0);

namespace {

std::unique_ptr<std::map<uint32_t, QVPiece>> g_pieces;

std::map<uint32_t, QVPiece>& Table() {
  if (!g_pieces) ThrowQVException(1);
  return *g_pieces;
}

}  // namespace

void SetUpStandardPieces() {
  if (g_pieces) return;
  // Published before loading, so the table exists even when a piece fails to load.
  g_pieces = std::make_unique<std::map<uint32_t, QVPiece>>();
  const std::pair<const QVNamedIdentifier*, uint32_t> entries[] = {
      {&IconKindInformation, 0xC0008}, {&IconKindQuestion, 0xC0006},      {&IconKindQuestionSmall, 0xC0007},
      {&IconKindWarning, 0xC0005},     {&IconKindError, 0xC0004},         {&kTitleButton1Piece, 0xC000D},
      {&kTitleButton2Piece, 0xC0009},  {&kTitleButton3Piece, 0xC000B},    {&kTitleButton1AltPiece, 0xC000E},
      {&kSpareTitlePiece, 0xC000F},    {&kTitleButton2AltPiece, 0xC000A}, {&kTitleButton3AltPiece, 0xC000C}};
  const std::shared_ptr<QVResource> resources = GetFrameworkResources();
  if (!resources) ThrowQVException(2);
  for (const auto& [identifier, resourceId] : entries) {
    QVPiece piece;
    QVResource::GetPiece(piece, resourceId, resources);
    RegisterStandardPiece(static_cast<uint32_t>(identifier->GetID()), piece);
  }
}

void TearDownStandardPieces() { g_pieces.reset(); }

void GetStandardPiece(QVPiece& out, uint32_t identifier) {
  const std::map<uint32_t, QVPiece>& table = Table();
  const auto found = table.find(identifier);
  if (found == table.end()) ThrowQVException(2);
  out = found->second;
}

void RegisterStandardPiece(uint32_t identifier, const QVPiece& piece) { Table()[identifier] = piece; }

}  // namespace Quivane
