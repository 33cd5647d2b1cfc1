#include "raster/mipmap/QVMipmap.h"

#include <cmath>
#include <set>
#include <stdexcept>

#include "db/QVDB.h"
#include "db/QVDBRecvVariant.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"
#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVException.h"
#include "raster/OffscreenColorType.h"
#include "raster/OffscreenFill.h"
#include "raster/OffscreenResample.h"
#include "raster/QVVBlockGetter.h"
#include "raster/mipmap/QVLayerColorConversion.h"
#include "raster/mipmap/QVLayerColorParameter.h"

namespace Quivane {
namespace {

const QVString kTable(u"Mipmap");
const QVString kLevelTable(u"MipmapInfo");
constexpr uint32_t kOwnedByCanvasAndLayer = 7;
constexpr int32_t kLockType = 1;
constexpr int32_t kMaxLevels = GetMaxMipmapLevel() + 1;
// Scales at or below this many percent draw from the smallest level.
constexpr double kSmallestScale = 0.00390625;

std::shared_ptr<QVElementScheme> FindScheme(const std::shared_ptr<QVElement>& owner, const QVString& name) {
  const std::shared_ptr<QVElementScheme> ownerScheme = owner ? owner->GetScheme() : nullptr;
  const std::shared_ptr<QVElementSchemeArray> schemes = ownerScheme ? ownerScheme->GetSchemeArray() : nullptr;
  return schemes ? schemes->Find(name) : nullptr;
}

QVVOffscreen::Pointer NewOffscreen(const std::shared_ptr<QVElement>& owner) {
  return QVVOffscreen::CreateShared(FindScheme(owner, QVString(u"Offscreen")), owner, 0);
}

uint32_t HalfSide(uint32_t side) { return static_cast<uint32_t>(side * 50.0 / 100.0); }

// How many reductions an image of this size gets.
int32_t TargetLevelCount(int32_t width, int32_t height, bool coarse) {
  if (coarse) return width >= 4 && height >= 4 ? 2 : 0;
  int32_t count = 0;
  while (count < GetMaxMipmapLevel() && ((width >> (count + 1)) >= 64 || (height >> (count + 1)) >= 64))
    ++count;
  return count;
}

// Whether a stored level can stand below `above` as its halving.
bool IsHalvingOf(const QVVOffscreen& level, const QVVOffscreen& above) {
  return level.GetPixelFormat() == above.GetPixelFormat() &&
         level.GetChannelBytes() == above.GetChannelBytes() &&
         level.GetWidth() == HalfSide(above.GetWidth()) && level.GetHeight() == HalfSide(above.GetHeight());
}

}  // namespace

double GetLevelScale(int32_t level) { return 1.0 / std::ldexp(1.0, level & 31); }
double GetLevelScalePercent(int32_t level) { return 100.0 / std::ldexp(1.0, level & 31); }

QVMipmap::QVMipmap(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
                   int32_t index)
    : QVElement(scheme, owner, index) {}

QVMipmap::Pointer QVMipmap::Create(const std::shared_ptr<QVElement>& owner) {
  auto mipmap = std::make_shared<QVMipmap>(FindScheme(owner, kTable), owner, 0);
  mipmap->m_weakSelf = mipmap;
  return mipmap;
}

std::shared_ptr<QVElementScheme> QVMipmap::RegisterScheme(
    const std::shared_ptr<QVElementSchemeArray>& schemes) {
  const std::shared_ptr<QVElementScheme> levels = QVMipmapInfo::RegisterScheme(schemes);
  const std::shared_ptr<QVElementScheme> mipmap = schemes->FindOrCreate(kTable, 0);
  mipmap->SetOwnerFlags(kOwnedByCanvasAndLayer);
  mipmap->AddParameter(QVString(u"MipmapCount"), QVParameterScheme::kDataInteger, 0, kLockType, 0);
  mipmap->AddLinkParameter(QVString(u"BaseMipmapInfo"), levels, kLockType, 0);
  return mipmap;
}

void QVMipmap::RecordDeletion() {
  QVAutoCriticalSection lock(&m_lock);
  for (const QVMipmapInfo::Pointer& level : m_levels) level->RecordDeletion();
  QVElement::RecordDeletion();
}

void QVMipmap::CancelDeletion() {
  QVAutoCriticalSection lock(&m_lock);
  for (const QVMipmapInfo::Pointer& level : m_levels) level->CancelDeletion();
  QVElement::CancelDeletion();
}

const QVMipmapInfo::Pointer& QVMipmap::GetLevel(int32_t level) const {
  if (level < 0 || level >= GetLevelCount()) throw std::out_of_range("invalid vector<T> subscript");
  return m_levels[static_cast<size_t>(level)];
}

QVVOffscreen::Pointer QVMipmap::GetLevelOffscreen(int32_t level) const {
  return GetLevel(level)->GetOffscreen();
}

int32_t QVMipmap::GetLevelForScale(double percent) const {
  const int32_t last = GetLevelCount() - 1;
  if (last < 0 || percent <= kSmallestScale) return last;
  double lower = kSmallestScale;
  for (int32_t j = last; j >= 0; --j) {
    const double scale = m_levels[static_cast<size_t>(j)]->GetScale();
    if (percent > lower && scale >= percent) return j;
    lower = scale;
  }
  return 0;
}

QVVOffscreen::Pointer QVMipmap::GetLevelOffscreenForScale(double percent) const {
  return GetLevelOffscreen(GetLevelForScale(percent));
}

double QVMipmap::GetScaleOfOffscreen(const QVVOffscreen* offscreen) const {
  for (const QVMipmapInfo::Pointer& level : m_levels) {
    if (level->GetOffscreen().get() == offscreen) return level->GetScale();
  }
  return 100.0;
}

void QVMipmap::SetBaseOffscreen(const QVVOffscreen::Pointer& offscreen) {
  QVAutoCriticalSection lock(&m_lock);
  for (const QVMipmapInfo::Pointer& level : m_levels) level->RecordDeletion();
  m_levels.clear();
  m_levels.push_back(QVMipmapInfo::Create(GetModel(), 100.0, offscreen));
}

void QVMipmap::ClearReducedLevels() {
  QVAutoCriticalSection lock(&m_lock);
  TrimToBase();
}

void QVMipmap::TrimToBase() {
  while (m_levels.size() > 1) {
    m_levels.back()->RecordDeletion();
    m_levels.pop_back();
  }
}

void QVMipmap::Build(uint32_t width, uint32_t height, int32_t coarse, bool withContents) {
  QVAutoCriticalSection lock(&m_lock);
  if (m_levels.empty()) return;
  if (width == 0 || height == 0) {
    const QVVOffscreen::Pointer& base = m_levels.front()->GetOffscreen();
    width = base->GetWidth();
    height = base->GetHeight();
  }
  const int32_t target =
      TargetLevelCount(static_cast<int32_t>(width), static_cast<int32_t>(height), coarse != 0);
  while (GetReducedLevelCount() > target) {
    m_levels.back()->RecordDeletion();
    m_levels.pop_back();
  }
  while (GetReducedLevelCount() < target) {
    const QVMipmapInfo::Pointer last = m_levels.back();
    const QVVOffscreen::Pointer half = MakeHalfLevel(last->GetOffscreen(), withContents);
    if (!half) return;
    m_levels.push_back(QVMipmapInfo::Create(GetModel(), last->GetScale() * 0.5, half));
  }
}

QVVOffscreen::Pointer QVMipmap::MakeHalfLevel(const QVVOffscreen::Pointer& source, bool withContents) const {
  QVVOffscreen::Pointer half = NewOffscreen(GetModel());
  half->CopyInitColorFrom(*source);
  half->Create(HalfSide(source->GetWidth()), HalfSide(source->GetHeight()), source->GetChannelBytes(),
               source->GetPixelFormat());
  if (!withContents) return half;
  if (HalveOffscreen(half, source) == 0) return nullptr;
  if (half->DoesInitialize() != 0) ReleaseEmptyBlocks(*half);
  // The level now matches its source; only later changes need recomputing.
  half->MarkRectUpToDate(half->GetBounds());
  return half;
}

void QVMipmap::InvalidateRect(SRect rect, bool includeBase) {
  if (m_levels.empty()) return;
  if (includeBase) m_levels.front()->GetOffscreen()->MarkRectChanged(rect);
  for (size_t i = 1; i < m_levels.size(); ++i) {
    rect.left >>= 1;
    rect.top >>= 1;
    rect.right = (rect.right + (rect.right & 1)) >> 1;
    rect.bottom = (rect.bottom + (rect.bottom & 1)) >> 1;
    m_levels[i]->GetOffscreen()->MarkRectChanged(rect);
  }
}

void QVMipmap::InvalidateAll(bool skipBase) {
  for (size_t i = skipBase ? 1 : 0; i < m_levels.size(); ++i) m_levels[i]->GetOffscreen()->MarkAllChanged();
}

void QVMipmap::UpdateLevel(const SRect& rect, int32_t level) {
  QVAutoCriticalSection lock(&m_lock);
  if (level < 0 || level >= GetLevelCount()) return;
  UpdateBlocks(rect, level, m_levels.front()->GetOffscreen(), nullptr);
}

void QVMipmap::UpdateLevelConverted(const SRect& rect, int32_t level,
                                    const QVLayerColorConversion& conversion, int32_t amount,
                                    int32_t useAlternate) {
  if ((useAlternate == 0 || conversion.GetAlternateSwitch() == 0) && conversion.GetKind() == 0) {
    UpdateLevel(rect, level);
    return;
  }
  QVAutoCriticalSection lock(&m_lock);
  if (level < 0 || level >= GetLevelCount()) return;
  // Level 0 itself stays as it is: the conversion only changes what the level shows.
  const QVVOffscreen::Pointer copy = QVVOffscreen::CloneWithContents(m_levels.front()->GetOffscreen());
  if (!copy) return;
  UpdateBlocks(rect, level, copy, [&](const SRect& dirty) {
    const SRect under{dirty.left << level, dirty.top << level, dirty.right << level, dirty.bottom << level};
    return conversion.ConvertRect(*copy, under, amount, useAlternate) != 0;
  });
}

void QVMipmap::UpdateFromConvertedBase(const SRect& rect, int32_t level,
                                       const std::function<int32_t(QVVOffscreen&, const SRect&)>& convert) {
  if (level == 0) return;
  QVAutoCriticalSection lock(&m_lock);
  if (level < 0 || level >= GetLevelCount()) return;
  const QVVOffscreen::Pointer copy = QVVOffscreen::CloneWithContents(m_levels.front()->GetOffscreen());
  if (!copy) return;
  UpdateBlocks(rect, level, copy, [&](const SRect& dirty) {
    const SRect under{dirty.left << level, dirty.top << level, dirty.right << level, dirty.bottom << level};
    return convert(*copy, under) != 0;
  });
}

void QVMipmap::UpdateAreaWithColorType(const SRect& rect, int32_t level, const SRenderColorType& type,
                                       int32_t opacity) {
  UpdateFromConvertedBase(rect, level, [&](QVVOffscreen& copy, const SRect& under) {
    return ApplyLayerColorType(&copy, type, under, opacity);
  });
}

void QVMipmap::UpdateAreaWithMaskColor(const SRect& rect, int32_t level, uint32_t threshold) {
  UpdateFromConvertedBase(rect, level, [&](QVVOffscreen& copy, const SRect& under) {
    return ApplyMaskBinarize(&copy, 1, threshold, under);
  });
}

void QVMipmap::UpdateLevelWithColorParameter(const SRect& rect, int32_t level,
                                             const QVLayerColorParameter& parameter, int32_t amount) {
  UpdateLevelThroughParameter(rect, level, parameter, amount, 0);
}

void QVMipmap::UpdateLevelWithLayerColor(const SRect& rect, int32_t level,
                                         const QVLayerColorParameter& parameter) {
  UpdateLevelThroughParameter(rect, level, parameter, 256, 1);
}

void QVMipmap::UpdateLevelThroughParameter(const SRect& rect, int32_t level,
                                           const QVLayerColorParameter& parameter, int32_t amount,
                                           int32_t useAlternate) {
  const std::unique_ptr<QVLayerColorConversion> conversion = parameter.MakeColorConversion();
  if (conversion) {
    UpdateLevelConverted(rect, level, *conversion, amount, useAlternate);
  } else {
    UpdateLevel(rect, level);
  }
}

void QVMipmap::UpdateBlocks(const SRect& rect, int32_t level, const QVVOffscreen::Pointer& source,
                            const std::function<bool(const SRect&)>& prepare) {
  const QVVOffscreen::Pointer& target = m_levels[static_cast<size_t>(level)]->GetOffscreen();
  const double scale = m_levels[static_cast<size_t>(level)]->GetScale() / 100.0;
  QVVBlockGetter blocks(target.get(), rect, 0);
  SRect block;
  while (blocks.Next(block) != 0) {
    const int32_t index = target->GetBlockIndex(block.left, block.top);
    SRect dirty = target->GetBlockChangedRect(index);
    if (dirty.IsEmpty()) continue;
    SRect overlap = dirty;
    if (overlap.Intersect(rect) == 0) continue;
    if (prepare && !prepare(dirty)) continue;
    if (ReduceOffscreenByPowerOfTwo(target, dirty, source, scale) == 0) continue;
    if (target->DoesInitialize() != 0) ReleaseBlockIfEmpty(*target, index);
    target->MarkBlockUpToDate(index);
  }
}

void QVMipmap::CopyContentsFrom(const QVMipmap* other) {
  if (other == nullptr || other->m_levels.empty() || other->m_levels.size() != m_levels.size()) return;
  for (size_t i = 0; i < m_levels.size(); ++i) {
    const QVVOffscreen::Pointer& from = other->m_levels[i]->GetOffscreen();
    const QVVOffscreen::Pointer& to = m_levels[i]->GetOffscreen();
    if (from && to) to->CopyFrom(*from);
  }
}

void QVMipmap::AppendCopyOfLevel(const QVVOffscreen& source, double scale) {
  QVVOffscreen::Pointer copy = NewOffscreen(GetModel());
  copy->CopyFrom(source);
  m_levels.push_back(QVMipmapInfo::Create(GetModel(), scale, copy));
}

void QVMipmap::CopyFrom(const QVMipmap* other, bool keepBase) {
  if (other == nullptr || other->m_levels.empty() || !other->m_levels.front()->GetOffscreen()) return;
  if (keepBase) {
    QVAutoCriticalSection lock(&m_lock);
    TrimToBase();
  } else {
    QVVOffscreen::Pointer base = NewOffscreen(GetModel());
    base->CopyFrom(*other->GetBaseOffscreen());
    SetBaseOffscreen(base);
  }
  for (int32_t i = 1; i < other->GetLevelCount(); ++i) {
    AppendCopyOfLevel(*other->GetLevelOffscreen(i), GetLevelScalePercent(i));
  }
}

void QVMipmap::CopyChannelOrderToLevels(const QVVOffscreen& offscreen) {
  for (const QVMipmapInfo::Pointer& level : m_levels) {
    if (const QVVOffscreen::Pointer& image = level->GetOffscreen()) image->CopyInitColorFrom(offscreen);
  }
}

void QVMipmap::Write(QVDB& database, bool force) {
  const std::shared_ptr<QVElementScheme> scheme = GetScheme();
  if (!scheme) ThrowQVException(2);
  QVDBTable table;
  table.Bind(database, scheme->GetTableName());
  QVDBTableRow row;
  bool isNew = false;
  SetRowCondition(table, row, isNew);
  const uint32_t base = m_levels.empty() ? 0 : static_cast<uint32_t>(m_levels.front()->GetIndex());
  row.Send(QVString(u"MipmapCount"), QVDBVariant(GetLevelCount()));
  row.Send(QVString(u"BaseMipmapInfo"), QVDBVariant(base));
  WriteParameters(database, table, row, true);
  if (m_levels.empty()) return;
  QVDBTable levels;
  levels.Bind(database, kLevelTable);
  for (size_t i = 0; i < m_levels.size(); ++i) {
    const uint32_t next = i + 1 < m_levels.size() ? static_cast<uint32_t>(m_levels[i + 1]->GetIndex()) : 0;
    m_levels[i]->Write(database, levels, next, force);
  }
}

QVMipmap::Pointer QVMipmap::Read(QVDB& database, const std::shared_ptr<QVElement>& owner, int32_t index) {
  const std::shared_ptr<QVElementScheme> scheme = FindScheme(owner, kTable);
  if (!scheme || !database.IsTableExist(scheme->GetTableName())) return nullptr;
  QVDBTable table;
  table.Bind(database, scheme->GetTableName());
  QVDBTableRow row;
  if (!SelectElementRow(table, row, scheme, index, owner.get())) return nullptr;
  auto mipmap = std::make_shared<QVMipmap>(scheme, owner, index);
  mipmap->m_weakSelf = mipmap;
  int32_t count = 0;
  uint32_t next = 0;
  row.Recv(QVString(u"MipmapCount"), QVDBRecvVariant(&count));
  row.Recv(QVString(u"BaseMipmapInfo"), QVDBRecvVariant(&next));
  mipmap->LoadColumns(database, table, row, false);
  const std::shared_ptr<QVElementScheme> levelScheme = FindScheme(owner, kLevelTable);
  if (count <= 0 || !levelScheme || !database.IsTableExist(levelScheme->GetTableName())) return mipmap;
  QVDBTable levels;
  levels.Bind(database, levelScheme->GetTableName());
  std::set<uint32_t> seen;
  for (int32_t i = 0; i < std::min(count, kMaxLevels) && next != 0 && seen.insert(next).second; ++i) {
    const auto levelIndex = static_cast<int32_t>(next);
    next = 0;
    QVMipmapInfo::Pointer level;
    try {
      level = QVMipmapInfo::Read(database, levels, owner, levelScheme, levelIndex, next);
    } catch (const QVException&) {
      // A damaged base image is the caller's error; reduced levels are rebuilt from it.
      if (i == 0) throw;
    }
    if (!level) break;
    if (i > 0 && !IsHalvingOf(*level->GetOffscreen(), *mipmap->m_levels.back()->GetOffscreen())) break;
    mipmap->m_levels.push_back(level);
  }
  return mipmap;
}

}  // namespace Quivane
